"""The suite's comparisons of a station's raw minutes with its working directory. Each check returns a list of
faults, one line each, naming the file, the minute and the quantity; an empty list is a pass."""

import math

from raw_files import KELVIN_OFFSET, TEMPERATURES
from workdir import COLUMN_SETTINGS, setting_number

# Tolerances: a converted value is the file's number as written (float32 data may lose its last digits); a QC
# record shows one decimal of that converted value.
CONVERTED_TOLERANCE = 5e-4
RECORD_TOLERANCE = 0.05 + CONVERTED_TOLERANCE
HALF_DEGREE_STEP = math.radians(0.05)  # the zenith angle is shown to 0.1 degree


def chosen_minutes(minutes):
    """A handful of minutes by a fixed rule: among the minutes whose global shortwave is given (all minutes when
    none is), the first, those a quarter, half and three quarters through, the last, and the sunniest."""
    valid = [m for m in minutes if m.values.get("GSW") is not None] or list(minutes)
    if not valid:
        return []
    positions = {0, len(valid) // 4, len(valid) // 2, 3 * len(valid) // 4, len(valid) - 1}
    sunniest = max(range(len(valid)), key=lambda i: valid[i].values.get("GSW") or -math.inf)
    return [valid[i] for i in sorted(positions | {sunniest})]


def carried_quantities(minutes):
    """The quantities that hold a value in at least one minute of the raw files."""
    return {q for m in minutes for q, v in m.values.items() if v is not None}


def check_mapped(settings, quantities):
    """Every quantity the raw files carry has a column in the configuration."""
    return [f"skyflag.cnf: {q} carried by the files but {COLUMN_SETTINGS[q]} is 0"
            for q in sorted(quantities) if int(setting_number(settings, COLUMN_SETTINGS[q])) <= 0]


def _in_input_unit(settings, quantity, celsius):
    """A temperature in the unit the configuration says the run's input holds it."""
    flag = "tflg" if quantity == "Ta" else "tdflg"
    return celsius if int(setting_number(settings, flag)) != 0 else celsius + KELVIN_OFFSET


def check_converted(source, settings, minutes, converted):
    """The raw minutes are in the converted files, each value unchanged (temperatures in the configured unit)."""
    faults = []
    for minute in minutes:
        row = converted.get(minute.time)
        if row is None:
            faults.append(f"{source} {minute.time:%Y-%m-%d %H:%M} UTC: minute missing from the converted files")
            continue
        for quantity, raw in minute.values.items():
            if quantity not in row:
                continue
            if raw is not None and quantity in TEMPERATURES:
                raw = _in_input_unit(settings, quantity, raw)
            got = row[quantity]
            if (raw is None) != (got is None) or (raw is not None and
                                                  abs(got - raw) > CONVERTED_TOLERANCE * max(1.0, abs(raw) / 1e3)):
                faults.append(f"{source} {minute.time:%Y-%m-%d %H:%M} UTC {quantity}: raw {raw}, converted {got}")
    return faults


class RecordCheck:
    """The QC record of one raw minute against the raw values: each quantity shown unchanged (after the documented
    corrections and unit conversions), or removed where the record's flags or the temperature limits say why."""

    def __init__(self, settings):
        self.qflg = int(setting_number(settings, "qflg"))
        self.qclim = int(setting_number(settings, "qclim"))
        self.swlim = int(setting_number(settings, "SWlim"))
        self.dirflg = int(setting_number(settings, "dirflg"))
        self.rhf = int(setting_number(settings, "rhf"))
        self.lowest = setting_number(settings, "row 20") + KELVIN_OFFSET
        self.highest = setting_number(settings, "row 21") + KELVIN_OFFSET
        self.filters = {  # quantity -> (flags that remove it, threshold)
            "GSW": (("qc1",), self.swlim), "DIF": (("qc2",), self.qclim), "DIR": (("qc3",), self.swlim),
            "SWup": (("qc4",) + (("qc9",) if self.qflg >= 2 else ()), self.qclim),
            "LWdn": (("qc5",) + (("qc10", "qc13", "qc14", "qc17") if self.qflg >= 2 else ()), self.qclim),
            "LWup": (("qc6",) + (("qc11", "qc15", "qc16", "qc18") if self.qflg >= 2 else ()), self.qclim),
        }

    TITLES = ("GSW", "DIF", "DIR", "SWup", "LWdn", "LWup", "Ta", "RH", "Prs", "LWdTc", "LWdTd", "LWuTc", "LWuTd",
              "GSWCorr", "DifCorr", "gflg", "dflg", "Z", "AvgLWT") + tuple(f"qc{i}" for i in range(1, 20))

    def faults(self, source, minute, record):
        where = f"{source} {minute.time:%Y-%m-%d %H:%M} UTC"
        if record is None:
            return [f"{where}: no QC record of this minute in skyflag.all"]
        faults = []
        for quantity, raw in minute.values.items():
            if raw is None:
                continue  # a missing value may be filled from the other two components: nothing to compare
            expected, tolerance = self._expected(quantity, raw, record)
            got = record[quantity]
            if math.isnan(got):
                if not self._removed_for_cause(quantity, raw, record):
                    faults.append(f"{where} {quantity}: raw {raw:g}, missing in the QC record without a cause")
            elif expected is not None and abs(got - expected) > tolerance:
                faults.append(f"{where} {quantity}: raw {raw:g}, expected {expected:.2f} in the QC record, found {got}")
        return faults

    def _expected(self, quantity, raw, record):
        if quantity == "GSW":
            return raw + record["GSWCorr"], 2 * RECORD_TOLERANCE
        if quantity == "DIF":
            return raw + record["DifCorr"], 2 * RECORD_TOLERANCE
        if quantity == "DIR" and self.dirflg == 0:
            zenith = record["Z"]
            if abs(zenith - 90.0) <= 0.05:
                return None, 0.0  # the sun on the horizon: scaled or not, the record cannot tell
            if zenith > 90.0:
                return raw, RECORD_TOLERANCE
            slack = abs(raw) * math.sin(math.radians(zenith)) * HALF_DEGREE_STEP
            return raw * math.cos(math.radians(zenith)), RECORD_TOLERANCE + slack
        if quantity in TEMPERATURES:
            return raw + KELVIN_OFFSET, RECORD_TOLERANCE
        if quantity == "RH":
            return _clamped_humidity(raw * 100 if self.rhf == 1 else raw), RECORD_TOLERANCE
        return raw, RECORD_TOLERANCE

    def _removed_for_cause(self, quantity, raw, record):
        kelvin = raw + KELVIN_OFFSET
        if quantity in self.filters:
            flags, threshold = self.filters[quantity]
            by_filter = self.qflg >= 1 and any(record[f] > threshold for f in flags)
            by_correction = (quantity == "GSW" and record["gflg"] == -1) or (quantity == "DIF" and record["dflg"] == -1)
            return by_filter or by_correction
        out_of_range = not (self.lowest <= kelvin <= self.highest)
        if quantity == "Ta":
            return out_of_range or record["qc19"] == 4
        if quantity in TEMPERATURES:
            average = record["AvgLWT"]
            return out_of_range or (average > 0 and abs(kelvin - average) > 15.0 - RECORD_TOLERANCE)
        if quantity == "RH":
            return _clamped_humidity(raw * 100 if self.rhf == 1 else raw) is None
        return False


def _clamped_humidity(rh):
    if rh > 110 or rh < -5:
        return None
    return min(max(rh, 0.0), 100.0)
