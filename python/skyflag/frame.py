"""The QC of measurements held in a pandas DataFrame."""

import os

import numpy as np
import pandas as pd

from . import _memory_qc
from .columns import quantity_columns
from .settings import Settings

MINUTE_NS = 60 * 10**9


def _threads():
    return 2 if len(os.sched_getaffinity(0)) > 1 else 1


def _row_text(index, row):
    return f"row {row} ({index[row]})"


def _utc_minutes(frame):
    """Minutes since 1970-01-01 00:00 UTC of each row; ValueError for an index that is not a DatetimeIndex of
    whole minutes rising from row to row."""
    index = frame.index
    if not isinstance(index, pd.DatetimeIndex):
        raise ValueError(f"the frame's index is a {type(index).__name__}, not a DatetimeIndex")
    if index.tz is not None:
        index = index.tz_convert("UTC").tz_localize(None)
    if index.hasnans:
        raise ValueError(f"{_row_text(frame.index, int(np.argmax(index.isna())))}: no time")
    nanoseconds = index.asi8
    off_minute = np.flatnonzero(nanoseconds % MINUTE_NS)
    if off_minute.size:
        raise ValueError(f"{_row_text(frame.index, int(off_minute[0]))}: not on a whole minute (skyflag tests "
                         f"one-minute or coarser records)")
    minutes = nanoseconds // MINUTE_NS
    not_later = np.flatnonzero(np.diff(minutes) <= 0)
    if not_later.size:
        raise ValueError(f"{_row_text(frame.index, int(not_later[0]) + 1)}: not later than the row before it "
                         f"(times must rise from row to row)")
    return minutes


def _quantities(frame):
    """{quantity number: float64 values} of the frame's columns; ValueError naming a column that is not a
    quantity or not numeric."""
    quantities = {}
    for number, column in quantity_columns(frame.columns).items():
        values = frame[column]
        if values.dtype.kind not in "iuf":
            raise ValueError(f"column {column!r} holds {values.dtype} values, not numbers")
        quantities[number] = _float64_values(values)
    return quantities


def _float64_values(values):
    """A column's values as contiguous float64 with NaN where missing: float64 columns as they are held (no copy
    unless their rows lie apart), others converted."""
    if values.dtype == np.float64:
        return np.ascontiguousarray(values.to_numpy())
    return values.to_numpy(dtype=np.float64, na_value=np.nan)


def qc(frame, settings, *, long=False, threads=None):
    """The QC of every row of a DataFrame, exactly as skyflag run on a data file holding these records.

    frame: a DatetimeIndex of whole minutes in universal time (a time-zone-aware index is converted to UTC; a
    naive one is taken as UTC), rising from row to row; columns named after the quantities (GSW, DIF, DIR, SWup,
    LWdn, LWup, Ta, RH, Prs, LWdTc, LWdTd, LWuTc, LWuTd, or the names pvlib's readers give them: see
    skyflag.columns), numeric, in the units the settings give; NaN is a missing value, and a quantity without a
    column is absent. When the settings' ip5 is not 1, the records are tested in the local standard time of the
    site's zone meridian, as the run does; the result's index stays the frame's.

    settings: a skyflag.Settings.

    Returns a DataFrame on the frame's index: the quantities of the record line (BESW, GSW, ..., LWuTd, Z, AU,
    ClrSW, DifCorr, GSWCorr) as float64, where the run writes -9999.0 a NaN; with long=True every limit of the
    long record after them (named by its column title); then the 21 flags qc1..qc19, gflg and dflg as int8. The
    counters of the run's summary are in skyflag.counters(result).

    threads: 1 or 2 (default: 2 when the process may use more than one core); the results are the same.
    Raises ValueError naming the first bad row or column; nothing is computed then."""
    if not isinstance(frame, pd.DataFrame):
        raise ValueError(f"skyflag.qc takes a pandas DataFrame, not a {type(frame).__name__}")
    if not isinstance(settings, Settings):
        raise ValueError("skyflag.qc takes a skyflag.Settings (Settings.read or Settings.for_site)")
    quantities = _quantities(frame)
    minutes = _utc_minutes(frame)
    values = settings.as_dict()
    bad = _memory_qc.first_unusable_row(values, minutes)
    if bad >= 0:
        raise ValueError(f"{_row_text(frame.index, bad)}: outside the years 1900 to 2099")
    reals, flags, counts = _memory_qc.qc(values, minutes, quantities, bool(long), threads or _threads())
    fields = _memory_qc.record_fields(bool(long))
    real_titles = [title for title, _, _, kind in fields if kind == "real"]
    flag_titles = [title for title, _, _, kind in fields if kind == "flag" or title in ("gflg", "dflg")]
    result = pd.concat([pd.DataFrame(reals.T, index=frame.index, columns=real_titles, copy=False),
                        pd.DataFrame(flags.T, index=frame.index, columns=flag_titles, copy=False)],
                       axis=1, copy=False)
    result.attrs["skyflag_counters"] = dict(zip(counter_titles(), counts))
    return result


def counter_titles():
    """The titles of the 67 counters, in the order of the summary row (pqc1 .. totn)."""
    return tuple(_memory_qc.summary_header().split()[1:])


def counters(result):
    """The 67 counters of the run's summary row (pqc1 .. totn) for the rows of a skyflag.qc result, as a Series
    of integers by title. The counters travel in result.attrs; a frame made from the result by other operations
    may have lost them."""
    try:
        counts = result.attrs["skyflag_counters"]
    except (AttributeError, KeyError):
        raise ValueError("not a skyflag.qc result (its counters are missing from attrs)") from None
    return pd.Series(counts, dtype=np.int64)
