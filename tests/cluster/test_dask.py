"""skyflag.dask on a dask.distributed cluster of two worker processes on the loopback address: a network's frame
partitioned by station and time, and the same measurements as an xarray Dataset backed by dask, against one
in-memory skyflag.qc call per station."""

import numpy as np
import pandas as pd
import pytest

from conftest import engine_unavailable

try:
    import dask
    import dask.dataframe
    import distributed
    import xarray

    import skyflag
    import skyflag.dask
except ImportError as missing:
    engine_unavailable(f"cannot import {missing.name}: Debian packages python3-dask, python3-distributed "
                       f"(tools/install-deps cluster), and the package skyflag built")

DAYS = 20
SITES = {"ALS": (37.47, -105.94, 2300.0), "BON": (40.05, -88.37, 213.0)}


def measurements(seed):
    """DAYS of one-minute records from 1 March 2021: the sun's height by day, longwave, temperatures with their
    cycles and noise, a few missing values and spikes that the limits catch."""
    rng = np.random.default_rng(seed)
    index = pd.date_range("2021-03-01", periods=DAYS * 1440, freq="min")
    hour = index.hour.to_numpy() + index.minute.to_numpy() / 60.0 - 7.0
    sun = np.maximum(np.sin(2 * np.pi * (hour - 6) / 24), 0)
    rows = len(index)
    ta = 5 + 6 * sun + rng.normal(0, 1, rows)
    columns = {"GSW": 1000 * sun ** 1.2, "DIF": 100 * sun, "DIR": 900 * sun ** 0.3 * (sun > 0),
               "SWup": 200 * sun, "LWdn": 280 + 2 * ta, "LWup": 350 + 3 * ta, "Ta": ta,
               "RH": np.clip(60 - 20 * sun + rng.normal(0, 5, rows), 0, 100), "Prs": 840 + rng.normal(0, 3, rows),
               "LWdTc": ta, "LWdTd": ta - 1.0}
    frame = pd.DataFrame({name: values + rng.normal(0, 3, rows) for name, values in columns.items()}, index=index)
    return frame.mask(rng.uniform(size=frame.shape) < 0.01, frame * 3 - 200).mask(
        rng.uniform(size=frame.shape) < 0.002)


@pytest.fixture(scope="module")
def network():
    """{station: (frame, settings, in-memory result)}."""
    stations = {}
    for seed, (name, site) in enumerate(SITES.items()):
        frame, settings = measurements(seed), skyflag.Settings.for_site(*site)
        stations[name] = frame, settings, skyflag.qc(frame, settings)
    return stations


@pytest.fixture(scope="module")
def client(tmp_path_factory):
    """A dask.distributed cluster of two single-threaded worker processes, every server on 127.0.0.1."""
    try:
        cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                           dashboard_address="127.0.0.1:0", worker_dashboard_address="127.0.0.1:0",
                                           local_directory=str(tmp_path_factory.mktemp("dask")))
    except Exception as error:  # noqa: BLE001 (whatever keeps the cluster from starting is the reason to report)
        engine_unavailable(f"dask.distributed's LocalCluster did not start on 127.0.0.1: {error!r}")
    with cluster, distributed.Client(cluster) as connection:
        yield connection


def settings_of(network):
    return {name: settings for name, (_, settings, _) in network.items()}


def test_a_frame_partitioned_by_station_and_time_gives_each_station_one_calls_results(client, network):
    partitions = [dask.dataframe.from_pandas(frame.assign(station=name)[["station", *frame.columns]], npartitions=7)
                  for name, (frame, _, _) in network.items()]
    frame = dask.dataframe.concat(partitions)
    lazy = skyflag.dask.qc(frame, settings_of(network))
    with distributed.get_task_stream(client) as tasks:
        records, counters = dask.compute(lazy.records, lazy.counters)
    assert {task["worker"] for task in tasks.data} == set(client.scheduler_info()["workers"])  # both took part
    for name, (_, _, whole) in network.items():
        pd.testing.assert_frame_equal(records[records["station"] == name].drop(columns="station"), whole,
                                      check_freq=False)  # the index of a selection keeps no frequency
        # The parts' counters, each counted on its own call, add up to the whole call's.
        pd.testing.assert_series_equal(counters.loc[name], skyflag.counters(whole), check_names=False)
    assert list(counters.index) == list(network)


def test_a_dataset_backed_by_dask_gives_each_station_one_calls_results(client, network):
    dataset = xarray.concat([xarray.Dataset.from_dataframe(frame.rename_axis("time")).expand_dims(station=[name])
                             for name, (frame, _, _) in network.items()], dim="station").chunk({"time": 5000})
    lazy = skyflag.dask.qc(dataset, settings_of(network))
    records, counters = dask.compute(lazy.records, lazy.counters)
    for name, (_, _, whole) in network.items():
        station = records.sel(station=name)
        for column in whole.columns:
            assert station[column].dtype == whole[column].dtype
            np.testing.assert_array_equal(station[column].values, whole[column].to_numpy())
        pd.testing.assert_series_equal(counters.loc[name], skyflag.counters(whole), check_names=False)
    assert lazy.records.chunks["time"] == dataset.chunks["time"]


@pytest.mark.parametrize("layout, message", [
    ("two stations in one partition", r"partition 0 holds the records of several stations \('ALS', 'BON'\)"),
    ("a station without settings", r"partition 1: no settings for station 'XYZ'"),
    ("a row out of order", r"partition 1 \(station 'ALS'\): row 2 \(.*\): not later than the row before it"),
    ("partitions overlapping in time", r"partition 1 starts at 2021-03-01 00:30:00, not after the end of partition 0 "
                                       r"\(2021-03-01 00:59:00\) of the same station 'ALS'"),
])
def test_a_partition_one_call_would_refuse_is_refused_naming_it(network, layout, message):
    frame = network["ALS"][0].iloc[:60].assign(station="ALS")[["station", *network["ALS"][0].columns]]
    parts = {
        "two stations in one partition": [pd.concat([frame, frame.assign(station="BON")])],
        "a station without settings": [frame, frame.assign(station="XYZ")],
        "a row out of order": [frame.iloc[:30], frame.iloc[[30, 32, 31]]],
        "partitions overlapping in time": [frame, frame.iloc[30:]],
    }[layout]
    lazy = skyflag.dask.qc(dask.dataframe.concat([dask.dataframe.from_pandas(part, npartitions=1, sort=False)
                                                  for part in parts]), settings_of(network))
    with pytest.raises(ValueError, match=message):
        dask.compute(lazy.records, lazy.counters, scheduler="synchronous")
