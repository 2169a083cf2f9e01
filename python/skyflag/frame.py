"""The QC of measurements held in a pandas DataFrame, and the program's data files read into one."""

import os
import zlib

import numpy as np
import pandas as pd

from . import _memory_qc
from .columns import RECORD_NAME, extra_column_names, frame_columns
from .settings import Settings
from .summary import COUNTER_TITLES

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


def _columns(frame, settings):
    """({quantity number: float64 values}, [extra column names]) of the frame's columns; ValueError naming a
    column that is neither a quantity nor an extra column of the settings, or not numeric."""
    numbers, extras = frame_columns(frame.columns, extra_column_names(settings.hdr))
    quantities = {}
    for number, column in numbers.items():
        values = frame[column]
        if values.dtype.kind not in "iuf":
            raise ValueError(f"column {column!r} holds {values.dtype} values, not numbers")
        quantities[number] = _float64_values(values)
    for column in extras:
        if frame[column].dtype.kind not in "iuf":
            raise ValueError(f"column {column!r} holds {frame[column].dtype} values, not numbers")
    return quantities, extras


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
    skyflag.columns), numeric, in the units the settings give; NaN is a missing value whatever bdat is, a value at
    or below bdat is missing as in a data file, and a quantity without a column is absent. The extra columns of the
    settings (by their titles, see skyflag.columns) may be there too. When the settings' ip5 is not 1, the
    records are tested in the local standard time of the site's zone meridian, as the run does; the result's
    index stays the frame's. skyflag.read_data reads a data file of the program into such a frame.

    settings: a skyflag.Settings.

    Returns a DataFrame on the frame's index: the quantities of the record line (BESW, GSW, ..., LWuTd, Z, AU,
    ClrSW, DifCorr, GSWCorr) as float64, where the run writes -9999.0 a NaN; with long=True every limit of the
    long record after them (named by its column title); then the 21 flags qc1..qc19, gflg and dflg as int8; then
    the frame's extra columns as they are. The counters of the run's summary are in skyflag.counters(result).

    threads: 1 or 2 (default: 2 when the process may use more than one core); the results are the same.
    Raises ValueError naming the first bad row or column; nothing is computed then.

    Args:
        frame (pandas.DataFrame): the records, as above.
        settings (skyflag.Settings): the configuration of the run.
        long (bool): also every limit of the long record.
        threads (int): 1 or 2, or None for the default.

    Returns:
        pandas.DataFrame: the record line's quantities, limits (long=True), flags and extra columns of every row.

    Raises:
        ValueError: not a DataFrame or not Settings; an index that is not a DatetimeIndex of whole minutes rising
            from row to row (or outside the years 1900 to 2099); a column that is not a quantity or an extra
            column, that holds no numbers, or a second column of one quantity. The message names the row or the
            column.

    Example:
        >>> settings = skyflag.Settings.read("alamosa/skyflag.cnf")
        >>> frame = skyflag.read_data(settings, "alamosa/data/slv16001.dat")
        >>> result = skyflag.qc(frame, settings)
        >>> result.loc["2016-01-01 19:00", ["GSW", "DIF", "DIR", "BESW", "Z", "qc1", "qc7"]].round(1)
        GSW     583.1
        DIF      61.6
        DIR     525.8
        BESW    587.4
        Z        60.7
        qc1       0.0
        qc7       0.0
        Name: 2016-01-01 19:00:00+00:00, dtype: float64
        >>> int((result["qc1"] == 3).sum())
        20
    """
    if not isinstance(frame, pd.DataFrame):
        raise ValueError(f"skyflag.qc takes a pandas DataFrame, not a {type(frame).__name__}")
    if not isinstance(settings, Settings):
        raise ValueError("skyflag.qc takes a skyflag.Settings (Settings.read or Settings.for_site)")
    quantities, extras = _columns(frame, settings)
    minutes = _utc_minutes(frame)
    values = settings.as_dict()
    bad = _memory_qc.first_unusable_row(values, minutes)
    if bad >= 0:
        raise ValueError(f"{_row_text(frame.index, bad)}: outside the years 1900 to 2099")
    reals, flags, counts = _memory_qc.qc(values, minutes, quantities, bool(long), threads or _threads())
    fields = _memory_qc.record_fields(bool(long))
    real_titles = [title for title, _, _, kind in fields if kind == "real"]
    flag_titles = [title for title, _, _, kind in fields if kind == "flag"]
    parts = [pd.DataFrame(reals.T, index=frame.index, columns=real_titles, copy=False),
             pd.DataFrame(flags.T, index=frame.index, columns=flag_titles, copy=False)]
    if extras:
        parts.append(frame[extras])
    result = pd.concat(parts, axis=1, copy=False)
    result.attrs[_COUNTERS] = {"rows": _rows_key(frame.index), "counts": dict(zip(COUNTER_TITLES, counts))}
    return result


_COUNTERS = "skyflag_counters"


def counter_titles():
    """The titles of the 67 counters, in the order of the summary row (pqc1 .. totn).

    Returns:
        tuple: the titles, as str.

    Example:
        >>> skyflag.counter_titles()[:3], skyflag.counter_titles()[-1]
        (('pqc1', 'pqc2', 'pqc3'), 'totn')
    """
    return COUNTER_TITLES


def _rows_key(index):
    """What tells the rows of a result apart from other rows: their number and times."""
    times = np.ascontiguousarray(index.asi8)
    return len(times), zlib.crc32(times.view(np.uint8))


def counters(result):
    """The 67 counters of the run's summary row (pqc1 .. totn) of a skyflag.qc call, as a Series of integers by
    title, for a frame that holds the call's rows: the result itself, or a frame made from it with those rows in
    their order (other columns, values changed). They travel in result.attrs, for the rows as a whole: a part of
    the rows (a slice, a filter), a concatenation of results, or rows in another order are refused with
    ValueError, since the counts of their records are not known; the rows are tested independently, so
    skyflag.counters(skyflag.qc(frame.iloc[:10], settings)) counts the first ten.

    Args:
        result (pandas.DataFrame): a skyflag.qc result, or a frame made from it with its rows in their order.

    Returns:
        pandas.Series: the counters by title (pqc1 .. totn), as int64.

    Raises:
        ValueError: a frame that is no skyflag.qc result, or whose rows are not the call's.

    Example:
        >>> settings = skyflag.Settings.read("alamosa/skyflag.cnf")
        >>> result = skyflag.qc(skyflag.read_data(settings, "alamosa/data/slv16001.dat"), settings)
        >>> skyflag.counters(result)[["eqc1", "tq1", "tn1", "totn"]]
        eqc1      20
        tq1     1440
        tn1      601
        totn    1440
        dtype: int64
        >>> skyflag.counters(result.iloc[:10])
        Traceback (most recent call last):
        ValueError: the counters of a skyflag.qc call are those of all its 1440 rows, and this frame holds 10 rows ...
    """
    counted = getattr(result, "attrs", {}).get(_COUNTERS)
    if counted is None:
        raise ValueError("not a skyflag.qc result (its counters are missing from attrs)")
    if _rows_key(result.index) != counted["rows"]:
        raise ValueError(f"the counters of a skyflag.qc call are those of all its {counted['rows'][0]} rows, and "
                         f"this frame holds {len(result)} rows that are not those, in their order (a part of them, "
                         f"a concatenation, or another order): call skyflag.qc on the rows to count")
    return pd.Series(counted["counts"], dtype=np.int64)


def read_data(settings, path):
    """A data file of the program (as skyflag.dir names them) as the frame skyflag.qc takes, read by the
    program's rules with the layout of the settings: the header lines (nh) skipped, a line set of numint whole
    numbers and numrel reals per record, its date and time decoded by dattyp and timtyp (in the records' clock:
    local standard time when ip5 is not 1, turned into UTC here), a record not later than the one before it on
    the same date dropped, an unreadable line ending the file when skip is 1.

    Returns a DataFrame on a UTC DatetimeIndex: a column per quantity whose column setting (a1..a13) is not 0,
    named GSW .. LWuTd, then the extra columns by their titles (skyflag.columns); each value as the file holds
    it, the file's missing values (-9999, or anything at or below bdat) included: skyflag.qc takes them as the
    program does, so that skyflag.qc(read_data(settings, path), settings) gives the program's records of the
    file; frame.where(frame > settings.bdat) turns them into NaN. Raises OSError when the file cannot be opened,
    ValueError naming the file and the line for a line the run cannot read (with skip 0), a date or time out of
    range (where the run asks the operator) and a date and time that are no minute of the calendar.

    Args:
        settings (skyflag.Settings): the configuration whose layout the file has.
        path: the data file (str or path-like).

    Returns:
        pandas.DataFrame: the file's records, on a UTC DatetimeIndex named time.

    Raises:
        OSError: the file cannot be opened.
        ValueError: a line the run cannot read, a date or time out of range, or no minute of the calendar; the
            message names the file and the line.

    Example:
        >>> settings = skyflag.Settings.read("alamosa/skyflag.cnf")
        >>> frame = skyflag.read_data(settings, "alamosa/data/slv16001.dat")
        >>> frame.shape, frame.index[0]
        ((1440, 17), Timestamp('2016-01-01 00:00:00+0000', tz='UTC'))
        >>> list(frame.columns[:4])
        ['GSW', 'DIF', 'DIR', 'SWup']
    """
    minutes, quantities, extras = _memory_qc.read_data_file(settings.as_dict(), _existing_file(path))
    index = pd.DatetimeIndex(pd.to_datetime(minutes * MINUTE_NS, utc=True), name="time")
    columns = {RECORD_NAME[number]: values for number, values in sorted(quantities.items())}
    columns.update(zip(extra_column_names(settings.hdr), extras))
    return pd.DataFrame(columns, index=index)


def _existing_file(path):
    with open(path, "rb"):  # OSError as Python gives it, naming the file
        pass
    return os.fsencode(path)
