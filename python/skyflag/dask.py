"""skyflag.qc over measurements too large for one memory or spread over a cluster: a dask DataFrame, or an xarray
Dataset backed by dask arrays, tested a partition (or chunk) at a time by dask's scheduler, on the local cores or on
the workers of a dask.distributed cluster.

    import dask
    import skyflag.dask
    lazy = skyflag.dask.qc(frame, {"ALS": alamosa, "BON": bondville})  # nothing is computed yet
    records, counters = dask.compute(lazy.records, lazy.counters)   # each partition tested once

Each partition (or chunk) is one skyflag.qc call. The QC of a record depends on that record and the settings alone,
so the records are those of one call over each station's whole frame, and a station's counters, the sums of its
partitions' counters, are that call's counters.
"""

from dataclasses import dataclass

import dask
import dask.array
import dask.dataframe
import dask.dataframe.utils
import numpy as np
import pandas as pd

from .frame import counter_titles, counters, qc as qc_frame
from .netcdf import variable_name
from .settings import Settings

STATION = "station"


@dataclass(frozen=True)
class LazyQC:
    """The QC of a dask collection, not computed yet: compute both with dask.compute(lazy.records, lazy.counters),
    so that each partition is tested once.

    Attributes:
        records: a dask DataFrame of the skyflag.qc results, or an xarray Dataset of them backed by dask.
        counters: a dask Delayed: the 67 counters, a Series for one station, a DataFrame with a row per station.
    """
    records: object  # a dask DataFrame of the skyflag.qc results, or an xarray Dataset of them backed by dask
    counters: object  # a dask Delayed: the 67 counters, a Series for one station, a DataFrame with a row per station


def qc(data, settings, *, long=False, station=STATION):
    """The QC of a dask DataFrame or of an xarray Dataset, lazily, a partition or chunk at a time.

    data: a dask DataFrame laid out as skyflag.qc takes a frame (a DatetimeIndex of whole minutes, a column per
    quantity), each partition holding records later than those of the partitions before it; or an xarray Dataset
    with a variable per quantity over the dimension "time" (and a station dimension), backed by dask arrays or not.

    settings: a skyflag.Settings for one station; or a mapping {station: Settings} for many, with the frame's column
    `station` naming the station of each row (each partition holding one station's records, their partitions in time
    order) or the Dataset's dimension `station` (its coordinate naming the stations).

    Returns a LazyQC: the records (the skyflag.qc result of each partition, with the station column first when there
    are many stations; for a Dataset, a variable per result column, named as skyflag.to_xarray names it, over the
    Dataset's dimensions and chunks) and the counters of each station. A partition skyflag.qc refuses raises its
    ValueError, naming the partition, when it is computed; the counters raise ValueError when a station's partitions
    overlap in time or are out of order (a single call would refuse such records).

    Args:
        data: a dask DataFrame or an xarray Dataset, as above.
        settings: a skyflag.Settings, or {station: skyflag.Settings}.
        long (bool): also every limit of the long record, as for skyflag.qc.
        station (str): the name of the station column or dimension.

    Returns:
        LazyQC: the records and the counters, not computed yet.

    Raises:
        ValueError: data that is neither a dask DataFrame nor a Dataset, settings that are neither Settings nor a
            mapping of them; when computed, what skyflag.qc raises for a partition, naming it.

    Example:
        >>> import dask, dask.dataframe
        >>> settings = skyflag.Settings.read("alamosa/skyflag.cnf")
        >>> frame = skyflag.read_data(settings, "alamosa/data/slv16001.dat")
        >>> day = dask.dataframe.from_pandas(frame, npartitions=4)      # four partitions of six hours
        >>> lazy = skyflag.dask.qc(day, settings)
        >>> records, counters = dask.compute(lazy.records, lazy.counters)
        >>> len(records), counters["eqc1"], counters["totn"]
        (1440, 20, 1440)
    """
    if isinstance(data, dask.dataframe.DataFrame):
        return _qc_dataframe(data, settings, long, station)
    import xarray

    if isinstance(data, xarray.Dataset):
        return _qc_dataset(data, settings, long, station)
    raise ValueError(f"skyflag.dask.qc takes a dask DataFrame or an xarray Dataset, not a {type(data).__name__}")


def _settings_by_station(settings):
    """{station: Settings}, or None for a single Settings; ValueError for anything else."""
    if isinstance(settings, Settings):
        return None
    try:
        by_station = dict(settings)
    except (TypeError, ValueError):
        by_station = None
    if not by_station or not all(isinstance(value, Settings) for value in by_station.values()):
        raise ValueError("skyflag.dask.qc takes a skyflag.Settings, or a mapping of station names to Settings")
    return by_station


@dataclass(frozen=True)
class _Part:
    """What the counters need of one tested partition: its station, its first and last time, its counters."""
    number: int
    station: object
    first: object
    last: object
    counts: pd.Series


def _tested(frame, settings, long, number, station):
    """skyflag.qc of one partition's frame and that call's counters, counted at once on the whole result."""
    try:
        result = qc_frame(frame, settings, long=long, threads=1)  # dask already runs a partition per thread
    except ValueError as error:
        where = f"partition {number}" + ("" if station is None else f" (station {station!r})")
        raise ValueError(f"{where}: {error}") from None
    first, last = (frame.index[0], frame.index[-1]) if len(frame) else (None, None)
    return result, _Part(number, station, first, last, counters(result))


def _qc_partition(partition, by_station, settings, long, number, column):
    """The QC of one partition of a dask DataFrame: (result, _Part)."""
    if by_station is None:
        return _tested(partition, settings, long, number, None)
    stations = pd.unique(partition[column])
    if len(stations) > 1:
        raise ValueError(f"partition {number} holds the records of several stations ({', '.join(map(repr, stations))})"
                         f": partition the frame by station")
    name = stations[0] if len(stations) else next(iter(by_station))
    if name not in by_station:
        raise ValueError(f"partition {number}: no settings for station {name!r}")
    result, part = _tested(partition.drop(columns=column), by_station[name], long, number,
                           name if len(stations) else None)
    result.insert(0, column, partition[column])
    return result, part


def _qc_dataframe(frame, settings, long, column):
    by_station = _settings_by_station(settings)
    if by_station is not None and column not in frame.columns:
        raise ValueError(f"settings for several stations need the frame's column {column!r} naming each row's "
                         f"station")
    example = next(iter(by_station.values())) if by_station else settings
    empty = dask.dataframe.utils.make_meta(frame)
    meta = qc_frame(empty.drop(columns=column) if by_station else empty, example, long=long)
    if by_station is not None:
        meta.insert(0, column, empty[column])
    tested = [dask.delayed(_qc_partition, nout=2)(partition, by_station, settings, long, number, column)
              for number, partition in enumerate(frame.to_delayed())]
    records = dask.dataframe.from_delayed([result for result, _ in tested], meta=meta, divisions=frame.divisions,
                                          verify_meta=False)
    return LazyQC(records, dask.delayed(_sum_counters)([part for _, part in tested], by_station is not None))


def _qc_block(times, quantities, station, settings, long, number):
    """The QC of one chunk of a Dataset: ({column: values}, _Part)."""
    frame = pd.DataFrame({name: np.asarray(values) for name, values in quantities.items()},
                         index=pd.DatetimeIndex(times))
    result, part = _tested(frame, settings, long, number, station)
    return {column: result[column].to_numpy() for column in result.columns}, part


def _dataset_quantities(dataset, dims):
    """{name: array laid out over dims} of the Dataset's variables; ValueError naming one laid out otherwise."""
    quantities = {}
    for name, variable in dataset.data_vars.items():
        if set(variable.dims) != set(dims):
            raise ValueError(f"variable {name!r} lies over {variable.dims}, not over {dims}: give the Dataset of the "
                             f"quantities only")
        quantities[str(name)] = variable.transpose(*dims).data
    return quantities


def _qc_dataset(dataset, settings, long, dimension):
    import xarray

    by_station = _settings_by_station(settings)
    dims = ((dimension,) if by_station else ()) + ("time",)
    missing = [name for name in dims if name not in dataset.dims]
    if missing:
        raise ValueError(f"the Dataset has no dimension {missing[0]!r}" +
                         (" (settings for several stations need it)" if missing[0] == dimension else ""))
    stations = list(dataset[dimension].values) if by_station else [None]
    for name in stations:
        if by_station is not None and name not in by_station:
            raise ValueError(f"no settings for station {name!r}")
    times = dataset["time"].values
    quantities = _dataset_quantities(dataset, dims)
    example = next(iter(by_station.values())) if by_station else settings
    meta = qc_frame(pd.DataFrame({name: np.empty(0) for name in quantities}, index=pd.DatetimeIndex([])), example,
                    long=long)
    columns = {column: [] for column in meta.columns}  # for each station in turn, its array over time
    parts = []
    for row, name in enumerate(stations):
        chunks = {column: [] for column in meta.columns}
        start = 0
        for size in dataset.chunks.get("time", (len(times),)):
            span = slice(start, start + size)
            block = {quantity: values[row, span] if by_station else values[span]
                     for quantity, values in quantities.items()}
            result, part = dask.delayed(_qc_block, nout=2)(times[span], block, name,
                                                           by_station[name] if by_station else settings, long,
                                                           len(parts))
            for column, arrays in chunks.items():
                arrays.append(dask.array.from_delayed(result[column], (size,), meta[column].dtype))
            parts.append(part)
            start += size
        for column, arrays in chunks.items():
            columns[column].append(dask.array.concatenate(arrays))
    variables = {variable_name(str(column)): (dims, dask.array.stack(arrays) if by_station else arrays[0])
                 for column, arrays in columns.items()}
    records = xarray.Dataset(variables, coords={name: dataset[name] for name in dims})
    return LazyQC(records, dask.delayed(_sum_counters)(parts, by_station is not None))


def _sum_counters(parts, many):
    """The counters of each station, summed over its partitions; ValueError when a station's partitions overlap
    or are out of order."""
    titles = list(counter_titles())
    sums, last = {}, {}
    for part in parts:
        if part.first is None:
            continue
        earlier = last.get(part.station)
        if earlier is not None and part.first <= earlier[1]:
            raise ValueError(f"partition {part.number} starts at {part.first}, not after the end of partition "
                             f"{earlier[0]} ({earlier[1]})" + ("" if part.station is None else
                                                                f" of the same station {part.station!r}"))
        last[part.station] = (part.number, part.last)
        sums[part.station] = sums.get(part.station, 0) + part.counts.reindex(titles)
    if not many:
        return sums.get(None, pd.Series(0, index=titles, dtype=np.int64))
    return pd.DataFrame([sums[name] for name in sums], index=pd.Index(list(sums), name=STATION), columns=titles)
