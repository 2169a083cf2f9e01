"""Faults injected into clean days (clean_days.py), one per cause of the findings, each returning the frame with
the fault and the span of minutes it touched (UTC minutes since 1970, first and last)."""

import numpy as np
import pandas as pd

import skyflag

MEASURED = ("GSW", "DIF", "DIR", "LWdn", "LWup", "Ta", "RH", "Prs")


def minutes_of(frame):
    return frame.index.asi8 // (60 * 10**9)


def _solar_noon(frame, settings, day):
    """The UTC minute of solar noon (lowest zenith angle) on the UTC date day of the frame."""
    chosen = frame.index.normalize() == pd.Timestamp(day, tz="UTC")
    zenith = skyflag.qc(frame.loc[chosen, ["Ta"]], settings)["Z"].to_numpy()
    return int(minutes_of(frame)[chosen][int(np.argmin(zenith))])


def tracker_off(frame, settings, day, hours=2.0, diffuse_unshaded=True):
    """The tracker stops for hours around solar noon: the pyrheliometer off the sun (direct 0) and, with
    diffuse_unshaded, the shading ball off the diffuse pyranometer, which then reads the global."""
    noon = _solar_noon(frame, settings, day)
    span = (noon - int(30 * hours), noon + int(30 * hours))
    frame = frame.copy()
    chosen = (minutes_of(frame) >= span[0]) & (minutes_of(frame) <= span[1])
    frame.loc[chosen, "DIR"] = 0.0
    if diffuse_unshaded:
        frame.loc[chosen, "DIF"] = frame.loc[chosen, "GSW"]
    return frame, span


def clock_late(frame, first_day, days=7, late=15):
    """The logger's clock late by late minutes for days: each record holds what was measured late minutes after
    its time."""
    frame = frame.copy()
    minutes = minutes_of(frame)
    start = int(pd.Timestamp(first_day, tz="UTC").value // (60 * 10**9))
    chosen = np.flatnonzero((minutes >= start) & (minutes < start + days * 1440))
    columns = [c for c in MEASURED if c in frame.columns]
    frame.iloc[chosen, [frame.columns.get_loc(c) for c in columns]] = frame[columns].to_numpy()[chosen + late]
    return frame, (int(minutes[chosen[0]]), int(minutes[chosen[-1]]))


def shading(frame, settings, first_day, days=14, azimuths=(100.0, 110.0), below=40.0):
    """An obstacle in the sun's path for days: with the sun between the azimuths (degrees from north) and below
    the elevation, neither the pyrheliometer nor the global's pyranometer sees its beam."""
    from skyflag import _memory_qc
    frame = frame.copy()
    minutes = minutes_of(frame)
    start = int(pd.Timestamp(first_day, tz="UTC").value // (60 * 10**9))
    within = (minutes >= start) & (minutes < start + days * 1440)
    zenith = skyflag.qc(frame[["Ta"]], settings)["Z"].to_numpy()
    azimuth = np.asarray(_memory_qc.solar_azimuths(settings.as_dict(), minutes))
    chosen = within & (zenith < 90) & (azimuth >= azimuths[0]) & (azimuth < azimuths[1]) & (90 - zenith < below)
    frame.loc[chosen, "DIR"] = 0.0
    frame.loc[chosen, "GSW"] = frame.loc[chosen, "DIF"]
    touched = minutes[chosen]
    return frame, (int(touched.min()), int(touched.max()))


def global_low(frame, first_day, days=30, share=0.06):
    """The global reading share low for days (a calibration lost)."""
    frame = frame.copy()
    minutes = minutes_of(frame)
    start = int(pd.Timestamp(first_day, tz="UTC").value // (60 * 10**9))
    chosen = (minutes >= start) & (minutes < start + days * 1440)
    frame.loc[chosen, "GSW"] = frame.loc[chosen, "GSW"] * (1.0 - share)
    return frame, (start, start + days * 1440 - 1)


def frosted_dome(frame, settings, days, hours=2.5, share=0.3):
    """Frost on the global's dome on the mornings of the UTC dates days: from sunrise for hours the global reads
    share low, the air at -5 C and 95 % humidity."""
    frame = frame.copy()
    minutes = minutes_of(frame)
    zenith = skyflag.qc(frame[["Ta"]], settings)["Z"].to_numpy()
    spans = []
    for day in days:
        on_day = frame.index.normalize() == pd.Timestamp(day, tz="UTC")
        rising = np.flatnonzero(on_day[1:] & (zenith[1:] < 90) & (zenith[:-1] >= 90)) + 1
        sunrise = int(minutes[rising[0]])
        chosen = (minutes >= sunrise) & (minutes < sunrise + int(60 * hours))
        frame.loc[chosen, "GSW"] = frame.loc[chosen, "GSW"] * (1.0 - share)
        frame.loc[chosen, "RH"] = 95.0
        frame.loc[chosen, "Ta"] = -5.0
        spans.append((sunrise, sunrise + int(60 * hours) - 1))
    return frame, spans
