#!/usr/bin/env python3
"""Measures what the rules of the causes find and miss: faults injected into clean made-up windows of 60 days
(clean_days.py; each day clear, broken or overcast at random, at a random season) and the findings compared with
what was injected. Prints a Markdown table: per fault, the share of injections found with their cause, those found
with another cause (and which), and the findings outside the injected spans; then the findings of the same windows
untouched.

Usage: measure_injections.py [TRIALS [LATITUDE LONGITUDE]]   (PYTHONPATH: the build's python folder)"""

import sys
from collections import Counter
from pathlib import Path

import numpy as np
import pandas as pd

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.dont_write_bytecode = True

import clean_days  # noqa: E402
import injections  # noqa: E402
import skyflag  # noqa: E402

WINDOW = 60
MINUTE = 60 * 10**9


def window(settings, trial):
    rng = np.random.default_rng(trial)
    first = pd.Timestamp("2016-01-01") + pd.Timedelta(days=int(rng.integers(0, 366 - WINDOW)))
    skies = list(rng.choice(["clear", "broken", "overcast"], size=WINDOW, p=[0.5, 0.3, 0.2]))
    return rng, clean_days.clean_days(settings, first.date(), WINDOW, skies, seed=trial)


def day_of(frame, rng, low=5, high=WINDOW - 5):
    return str((frame.index[0] + pd.Timedelta(days=int(rng.integers(low, high)))).date())


def obstacle(frame, settings, rng, days):
    """An obstacle 10 degrees wide where the sun stands at a random time of the first day's daylight, from the
    ground to 15 degrees above the sun there."""
    start = day_of(frame, rng, 5, WINDOW - days - 1)
    on_day = frame.loc[start]
    zenith = skyflag.qc(on_day[["Ta"]], settings)["Z"].to_numpy()
    up = np.flatnonzero(zenith < 75)
    at = int(rng.choice(up))
    from skyflag import _memory_qc
    azimuth = _memory_qc.solar_azimuths(settings.as_dict(), on_day.index.asi8[at:at + 1] // MINUTE)[0]
    return injections.shading(frame, settings, start, days, (azimuth, azimuth + 10.0), 90.0 - zenith[at] + 15.0)


FAULTS = {
    "tracker off 2 h at midday": ("tracker", lambda f, s, r: injections.tracker_off(f, s, day_of(f, r))),
    "pyrheliometer off 2 h, diffuse still shaded": (
        "tracker", lambda f, s, r: injections.tracker_off(f, s, day_of(f, r), diffuse_unshaded=False)),
    "tracker off 30 min at midday": ("tracker", lambda f, s, r: injections.tracker_off(f, s, day_of(f, r), 0.5)),
    "clock 15 min late for a week": ("clock", lambda f, s, r: injections.clock_late(f, day_of(f, r, 5, 45), 7, 15)),
    "clock 5 min late for a week": ("clock", lambda f, s, r: injections.clock_late(f, day_of(f, r, 5, 45), 7, 5)),
    "obstacle over 10 degrees of azimuth for 2 weeks": ("shading", lambda f, s, r: obstacle(f, s, r, 14)),
    "obstacle over 10 degrees of azimuth for 1 week": ("shading", lambda f, s, r: obstacle(f, s, r, 7)),
    "global 6 % low for a month": ("calibration", lambda f, s, r: injections.global_low(f, day_of(f, r, 5, 25))),
    "global 3 % low for a month": (
        "calibration", lambda f, s, r: injections.global_low(f, day_of(f, r, 5, 25), share=0.03)),
    "dome frosted (global 30 % low) on 3 mornings": ("dome", lambda f, s, r: frost(f, s, r, 0.3)),
    "dome frosted (global 10 % low) on 3 mornings": ("dome", lambda f, s, r: frost(f, s, r, 0.1)),
    "dome frosted (global 5 % low) on 3 mornings": ("dome", lambda f, s, r: frost(f, s, r, 0.05)),
}


def frost(frame, settings, rng, share):
    days = sorted({day_of(frame, rng) for _ in range(3)})
    return injections.frosted_dome(frame, settings, days, share=share)


def minutes(row):
    return row.first.value // MINUTE, row.last.value // MINUTE


def measure(trials, settings):
    results = {name: {"injected": 0, "found": 0, "other": Counter(), "outside": 0} for name in FAULTS}
    untouched = 0
    for trial in range(trials):
        _, clean = window(settings, trial)
        untouched += len(skyflag.findings(skyflag.qc(clean, settings), settings))
        for name, (cause, inject) in FAULTS.items():
            rng, _ = np.random.default_rng(1000 + trial), None
            frame, spans = inject(clean, settings, rng)
            spans = spans if isinstance(spans, list) else [spans]
            table = skyflag.findings(skyflag.qc(frame, settings), settings)
            rows = [minutes(r) + (r.cause,) for r in table.itertuples()]
            count = results[name]
            for low, high in spans:
                hits = [c for first, last, c in rows if first <= high and last >= low]
                count["injected"] += 1
                count["found"] += cause in hits
                if hits and cause not in hits:
                    count["other"][hits[0]] += 1
            count["outside"] += sum(1 for first, last, _ in rows
                                    if not any(first <= high and last >= low for low, high in spans))
    return results, untouched


def main(arguments):
    trials = int(arguments[0]) if arguments else 20
    latitude, longitude = (float(a) for a in arguments[1:3]) if len(arguments) >= 3 else (40.0, -105.0)
    settings = clean_days.site_settings(latitude, longitude, 1600.0)
    results, untouched = measure(trials, settings)
    print(f"{trials} windows of {WINDOW} days at {latitude} N, {longitude} E, each day clear (50 %), broken (30 %) "
          "or overcast (20 %)\n")
    print("| fault injected | found with its cause | found with another cause | findings outside it (per window) |")
    print("|---|---:|---:|---:|")
    for name, count in results.items():
        share = 100.0 * count["found"] / count["injected"]
        other = 100.0 * sum(count["other"].values()) / count["injected"]
        causes = ", ".join(f"{c} {n}" for c, n in count["other"].most_common())
        other_text = f"{other:.0f} % ({causes})" if causes else f"{other:.0f} %"
        print(f"| {name} | {share:.0f} % of {count['injected']} | {other_text} | {count['outside'] / trials:.2f} |")
    print(f"\nThe same windows untouched: {untouched} findings in {trials * WINDOW} days.")


if __name__ == "__main__":
    main(sys.argv[1:])
