"""The networks' files read straight from their published layouts, independently of skyflag-import: each reader
gives the file's minutes in UTC with the measured quantities, None where a value is missing.

Quantities are named as in the converted files and the QC output (GSW, DIF, DIR, SWup, LWdn, LWup, Ta, RH, Prs,
LWdTc, LWdTd, LWuTc, LWuTd); DIR is the direct beam at normal incidence as the files give it. Temperatures are in
degrees Celsius whatever the file's unit, so that every check compares like with like."""

import csv
import gzip
from dataclasses import dataclass
from datetime import datetime, timedelta, timezone

from netcdf_classic import ClassicFile

TEMPERATURES = ("Ta", "LWdTc", "LWdTd", "LWuTc", "LWuTd")
KELVIN_OFFSET = 273.15
# A body temperature above this is in kelvin: no air or instrument temperature in Celsius comes near it.
KELVIN_ABOVE = 150.0


@dataclass(frozen=True)
class Minute:
    time: datetime  # UTC, the start of the minute
    values: dict  # quantity -> float, or None when missing


def _number(text, missing_at_or_below):
    text = text.strip()
    if not text:
        return None
    value = float(text)
    return None if value <= missing_at_or_below else value


def _utc(year, month, day, hour=0, minute=0):
    return datetime(year, month, day, tzinfo=timezone.utc) + timedelta(hours=hour, minutes=minute)


# BSRN station-to-archive: LR0001 gives the month and year; LR0100 two lines per minute, fields ending at the
# columns below (a line may stop after its last number, a field may be blank).
BSRN_FIRST_LINE_ENDS = (3, 8, 15, 21, 26, 31, 38, 44, 49, 54)
BSRN_SECOND_LINE_ENDS = (15, 21, 26, 31, 38, 44, 49, 54, 63, 69, 74)


def _fields(line, ends):
    starts = (0,) + ends[:-1]
    return [line[start:end] for start, end in zip(starts, ends)]


def read_bsrn(path):
    with gzip.open(path, "rt", encoding="latin-1") if str(path).endswith(".gz") else open(
            path, encoding="latin-1") as stream:
        lines = stream.read().splitlines()
    month_year = None
    minutes = []
    record = None
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("*"):
            record = line[2:6]
            if record == "0001":
                _, month, year = lines[i + 1].split()[:3]
                month_year = int(month), int(year)
            i += 1
            continue
        if record == "0100":
            first, second = _fields(lines[i], BSRN_FIRST_LINE_ENDS), _fields(lines[i + 1], BSRN_SECOND_LINE_ENDS)
            day, minute_of_day = int(first[0]), int(first[1])
            values = {
                "GSW": _number(first[2], -999), "DIR": _number(first[6], -999),
                "DIF": _number(second[0], -999), "LWdn": _number(second[4], -999),
                "Ta": _number(second[8], -99.9), "RH": _number(second[9], -99.9), "Prs": _number(second[10], -999),
            }
            month, year = month_year
            minutes.append(Minute(_utc(year, month, day, minute=minute_of_day), values))
            i += 2
            continue
        i += 1
    return minutes


# SURFRAD and the baseline stations: (value, code) pairs after eight time and zenith fields, in this order.
SURFRAD_PAIRS = ("GSW", "SWup", "DIR", "DIF", "LWdn", "LWdTc", "LWdTd", "LWup", "LWuTc", "LWuTd",
                 None, None, None, None, None, "Ta", "RH", None, None, "Prs")
# SOLRAD: global, direct normal, diffuse, UVB, UVB temperature; Madison adds longwave and its two temperatures.
SOLRAD_PAIRS = ("GSW", "DIR", "DIF", None, None)
SOLRAD_LONGWAVE_PAIRS = SOLRAD_PAIRS + ("LWdn", "LWdTc", "LWdTd")
SOLRAD_LONGWAVE_FIELDS = 8 + 2 * len(SOLRAD_LONGWAVE_PAIRS) + 7


def _daily_rows(path):
    with open(path, encoding="latin-1") as stream:
        return [line.split() for line in stream.read().splitlines()[2:] if line.strip()]


def _paired_minutes(rows, names):
    minutes = []
    for fields in rows:
        year, month, day, hour, minute = (int(fields[k]) for k in (0, 2, 3, 4, 5))
        values = {}
        for k, name in enumerate(names):
            if name is not None:
                values[name] = _number(fields[8 + 2 * k], -9999.0)
        minutes.append(Minute(_utc(year, month, day, hour, minute), values))
    return _body_temperatures_in_celsius(minutes)


def _body_temperatures_in_celsius(minutes):
    """Pyrgeometer temperatures of the file in Celsius, the unit decided for the whole file from its values."""
    bodies = TEMPERATURES[1:]
    seen = [m.values[q] for m in minutes for q in bodies if m.values.get(q) is not None]
    if not seen or max(seen) <= KELVIN_ABOVE:
        return minutes
    for m in minutes:
        for q in bodies:
            if m.values.get(q) is not None:
                m.values[q] -= KELVIN_OFFSET
    return minutes


def read_surfrad(path):
    return _paired_minutes(_daily_rows(path), SURFRAD_PAIRS)


def read_solrad(path):
    rows = _daily_rows(path)
    names = SOLRAD_LONGWAVE_PAIRS if rows and len(rows[0]) >= SOLRAD_LONGWAVE_FIELDS else SOLRAD_PAIRS
    return _paired_minutes(rows, names)


# Tables in local standard time: the zone's offset from UTC by the name of the time column.
ZONE_HOURS = {"EST": -5, "CST": -6, "MST": -7, "PST": -8}
MIDC_MISSING_AT_OR_BELOW = -7999.0


def _local_minutes(rows, columns, local_time, utc_offset_hours):
    minutes = []
    for row in rows:
        local = local_time(row)
        values = {q: _number(row[c], MIDC_MISSING_AT_OR_BELOW) for q, c in columns.items()}
        minutes.append(Minute(local - timedelta(hours=utc_offset_hours), values))
    return minutes


def read_midc(path, columns):
    """An NREL MIDC table: columns maps each quantity to its column's header. The time is a date column with a
    clock column (HH:MM), or year, day of year and an HHMM clock column; the clock column's name is the zone."""
    with open(path, newline="", encoding="latin-1") as stream:
        rows = list(csv.reader(stream))
    header, body = rows[0], rows[1:]
    zone = next(name for name in header if name in ZONE_HOURS)
    clock = header.index(zone)
    index = {q: header.index(name) for q, name in columns.items()}
    if "Year" in header:
        year, doy = header.index("Year"), header.index("DOY")

        def local_time(row):
            hhmm = int(row[clock])
            return (_utc(int(row[year]), 1, 1) + timedelta(days=int(row[doy]) - 1, hours=hhmm // 100,
                                                             minutes=hhmm % 100))
    else:
        date = next(i for i, name in enumerate(header) if name.startswith("DATE"))

        def local_time(row):
            month, day, year = (int(part) for part in row[date].split("/"))
            hour, minute = (int(part) for part in row[clock].split(":"))
            return _utc(year, month, day, hour, minute)
    return _local_minutes(body, index, local_time, ZONE_HOURS[zone])


# SRML: the first line holds the station id, the year and each data column's element code (followed by its flag
# column); the first digit of an element code is its quantity. A row's HHMM ends its minute.
SRML_ELEMENTS = {"1": "GSW", "2": "DIR", "3": "DIF"}
SRML_MISSING_AT_OR_BELOW = -999.0


def read_srml(path, utc_offset_hours):
    with open(path, encoding="latin-1") as stream:
        rows = [line.split("\t") for line in stream.read().splitlines() if line.strip()]
    head, body = rows[0], rows[1:]
    year = int(head[1])
    columns = {}
    for k in range(2, len(head), 2):
        quantity = SRML_ELEMENTS.get(head[k].strip()[:1])
        if quantity is not None and quantity not in columns:
            columns[quantity] = k
    minutes = []
    for row in body:
        hhmm = int(row[1])
        end = _utc(year, 1, 1) + timedelta(days=int(row[0]) - 1, hours=hhmm // 100, minutes=hhmm % 100)
        values = {q: _number(row[c], SRML_MISSING_AT_OR_BELOW) for q, c in columns.items()}
        minutes.append(Minute(end - timedelta(minutes=1) - timedelta(hours=utc_offset_hours), values))
    return minutes


# ARM SIRS and BRS: each quantity by its variable name; the time base_time + time_offset.
ARM_VARIABLES = {
    "GSW": "down_short_hemisp", "DIF": "down_short_diffuse_hemisp", "DIR": "short_direct_normal",
    "SWup": "up_short_hemisp", "LWdn": "down_long_hemisp_shaded", "LWup": "up_long_hemisp",
    "LWdTc": "inst_down_long_shaded_case_temp", "LWdTd": "inst_down_long_shaded_dome_temp",
    "LWuTc": "inst_up_long_case_temp", "LWuTd": "inst_up_long_dome_temp",
}
ARM_MISSING_AT_OR_BELOW = -9999.0


def read_arm(path):
    cdf = ClassicFile(path)
    base = float(cdf.values("base_time").reshape(-1)[0])
    offsets = cdf.values("time_offset").astype(float)
    columns = {}
    for quantity, name in ARM_VARIABLES.items():
        if name not in cdf.variables:
            continue
        variable = cdf.variables[name]
        data = cdf.values(name).astype(float)
        fill = [float(variable.attributes[a].reshape(-1)[0]) for a in ("missing_value", "_FillValue")
                if a in variable.attributes]
        kelvin = variable.attributes.get("units", "") == "K"
        columns[quantity] = [None if (v <= ARM_MISSING_AT_OR_BELOW or v in fill or v != v)
                             else (v - KELVIN_OFFSET if kelvin else v) for v in data]
    epoch = datetime(1970, 1, 1, tzinfo=timezone.utc)
    minutes = []
    for r, offset in enumerate(offsets):
        seconds = int(round(base + offset))
        minutes.append(Minute(epoch + timedelta(seconds=seconds - seconds % 60),
                              {q: values[r] for q, values in columns.items()}))
    return minutes
