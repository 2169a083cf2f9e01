"""The fitted shortwave maxima beside published climate-regime upper limits, on the same records.

The published limits (a study of 77 BSRN stations grouped in seven radiation-climate regimes) have the form
a ETR cos(Z)^b + c per regime for the global, the direct-normal and the diffuse irradiance, ETR the irradiance at
the top of the atmosphere at normal incidence. They are read at run time from a folder holding the study's
cluster.csv (station, latitude, longitude, regime) and cluster_parameter.csv (per regime, the coefficients
gh_a, gh_b, gh_c, bn_a, bn_b, bn_c, dh_a, dh_b, dh_c); the station's regime is that of the study's station
within MATCH_DEGREES of the site, else every regime is shown.

The configurable maxima of this program have one free coefficient: cf S cos(Z)^1.2 + offset. What that costs
against the three-parameter form is measured on the good records: both forms are set to pass the highest good
value of every 1-degree zenith bin, and the room each leaves above those values, averaged over the bins, is
compared (with the records that lie in the difference).
"""

import csv
import math
import os
from dataclasses import dataclass
from pathlib import Path

import numpy as np

from .evidence import closure

MATCH_DEGREES = 0.5
ANCHOR_PATH = ("anchors", "climate-regime-limits")
COMPONENTS = (  # (name, limit, published form's prefix, skyflag's offset)
    ("global", "CGSWmax", "gh", 50.0),
    ("direct", "CDirmax", "bn", 10.0),
    ("diffuse", "CDifmax", "dh", 30.0),
)
ZENITH_BINS = np.arange(10.0, 81.0, 1.0)
EXPONENTS = np.round(np.arange(0.05, 2.0001, 0.01), 2)
OFFSETS = np.arange(0.0, 100.1, 5.0)


class RegimeFileError(Exception):
    """The regime files cannot be read; the message names the file and why."""


@dataclass
class Regime:
    name: str
    forms: dict  # "gh", "bn", "dh" -> (a, b, c)


@dataclass
class Published:
    folder: str
    regimes: list  # Regime, the station's alone when it is known
    station: str  # the study's station code of the site, or ""


def default_folder():
    """The published figures in a folder shared beside the source tree (shared/anchors/climate-regime-limits of
    a parent folder), or None."""
    for parent in Path(__file__).resolve().parents:
        candidate = parent.joinpath("shared", *ANCHOR_PATH)
        if candidate.is_dir():
            return str(candidate)
    return None


def _rows(path):
    try:
        with open(path, newline="") as stream:
            return list(csv.DictReader(stream))
    except OSError as error:
        raise RegimeFileError(f"{path}: cannot be read: {error.strerror or error}") from None


def _number(path, line, row, key):
    try:
        return float(row[key])
    except (KeyError, TypeError, ValueError):
        raise RegimeFileError(f"{path}: line {line}: no number in column {key}") from None


def read_published(folder, latitude, longitude):
    """The regimes (the site's alone when it is one of the study's stations) from the folder."""
    parameters = os.path.join(folder, "cluster_parameter.csv")
    regimes = []
    for line, row in enumerate(_rows(parameters), start=2):
        forms = {prefix: tuple(_number(parameters, line, row, f"{prefix}_{p}") for p in "abc")
                 for prefix in ("gh", "bn", "dh")}
        regimes.append(Regime(str(row.get("Cluster_Name", line - 1)), forms))
    stations = os.path.join(folder, "cluster.csv")
    nearest, code, group = MATCH_DEGREES, "", None
    for line, row in enumerate(_rows(stations), start=2):
        distance = max(abs(_number(stations, line, row, "lat") - latitude),
                       abs((_number(stations, line, row, "lon") - longitude + 180) % 360 - 180))
        if distance <= nearest:
            nearest, code, group = distance, row.get("stn", ""), str(row.get("Group", ""))
    own = [r for r in regimes if r.name == group]
    return Published(folder, own or regimes, code if own else "")


@dataclass
class Shares:
    records: int
    flagged: float  # share of the records the limit flags
    passing: float  # of those, the share whose components agree (closure)


@dataclass
class Cost:
    component: str
    one: float  # mean room above the good records' highest values, W/m2, one coefficient
    three: float  # the same, three parameters
    form: tuple  # (a, b, c) of the three-parameter form
    between: int  # entering records between the two forms
    between_suspect: int


def _shares(flagged, agrees):
    count = int(flagged.sum())
    return count, (float(agrees[flagged].mean()) if count else math.nan)


def compare(columns, fits, published):
    """Per shortwave component: {"records", "regimes": {name: Shares}, "generic": Shares, "in force": Shares},
    and the cost of the one-coefficient form (Cost, or None without good records)."""
    by_name = {fit.limit.name: fit for fit in fits}
    agrees, _, _ = closure(columns)
    top = 1368.0 / columns["AU"] ** 2
    cos_z = np.cos(np.radians(columns["Z"]))
    table, costs = {}, []
    for component, name, prefix, offset in COMPONENTS:
        fit = by_name.get(name)
        if fit is None or not fit.count:
            continue
        x, entering = fit.limit.normalise(columns, None)
        value = {"global": columns["GSW"], "direct": columns["DIR"], "diffuse": columns["DIF"]}[component]
        measured = value[entering] / np.where(cos_z[entering] > 0, cos_z[entering], np.nan) \
            if prefix == "bn" else value[entering]
        s, c, agreeing = top[entering], cos_z[entering], agrees[entering]
        row = {"records": int(entering.sum()), "regimes": {}}
        for regime in (published.regimes if published else []):
            a, b, shift = regime.forms[prefix]
            count, passing = _shares(measured > a * s * c ** b + shift, agreeing)
            row["regimes"][regime.name] = Shares(row["records"], count / row["records"], passing)
        for key, limit_value in (("generic", fit.old), ("in force", fit.value)):
            count, passing = _shares(x[entering] > limit_value + 1e-9, agreeing)
            row[key] = Shares(row["records"], count / row["records"], passing)
        table[component] = row
        costs.append(_cost(component, value[entering], s, c, fit, offset))
    return table, [cost for cost in costs if cost is not None]


def _cost(component, value, top, cos_z, fit, offset):
    """The room the one-coefficient and the three-parameter forms leave above the good records' highest values."""
    good = fit.good & np.isfinite(value)
    if not good.any():
        return None
    zenith = np.degrees(np.arccos(np.clip(cos_z, -1, 1)))
    scale = float(np.median(top[good]))
    bins = np.digitize(zenith, ZENITH_BINS)
    envelope, cosines = [], []
    for index in np.unique(bins[good]):
        if 1 <= index < len(ZENITH_BINS):
            members = good & (bins == index)
            highest = int(np.flatnonzero(members)[np.argmax((value / top)[members])])
            envelope.append(value[highest] / top[highest] * scale)
            cosines.append(cos_z[highest])
    envelope, cosines = np.array(envelope), np.array(cosines)
    if not len(envelope):
        return None
    one_coefficient = np.max((envelope - offset) / (scale * cosines ** 1.2))
    one = float(np.mean(one_coefficient * scale * cosines ** 1.2 + offset - envelope))
    best = (math.inf, None)
    for b in EXPONENTS:
        powers = cosines ** b
        for c in OFFSETS:
            a = np.max((envelope - c) / (scale * powers))
            room = float(np.mean(a * scale * powers + c - envelope))
            if room < best[0]:
                best = (room, (float(a), float(b), float(c)))
    a, b, c = best[1]
    one_limit = one_coefficient * top * cos_z ** 1.2 + offset
    three_limit = a * top * cos_z ** b + c
    between = np.isfinite(value) & (value > three_limit) & (value <= one_limit)
    return Cost(component, one, best[0], best[1], int(between.sum()), int((between & fit.suspect).sum()))
