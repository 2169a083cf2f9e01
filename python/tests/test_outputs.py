"""The readers of the program's outputs, and the netCDF export: the bundled example run by the program, read back,
and tested again from memory."""

import subprocess

import numpy as np
import pandas as pd
import xarray as xr

import skyflag
from skyflag.netcdf import FLAGS, variable_name

from conftest import SOURCE

LAUNCHER = SOURCE / "tools" / "skyflag-netcdf"


def test_records_and_summary_read_as_written(example_run):
    settings = skyflag.Settings.read(example_run / "skyflag.cnf")
    long_records = skyflag.read_records(example_run / "skyflag.all")
    short_records = skyflag.read_records(example_run / "20160101.qdat")
    assert str(long_records.index.tz) == "UTC"
    assert long_records.index[0] == pd.Timestamp("2016-01-01 00:00", tz="UTC") and len(long_records) == 1440
    assert list(short_records.columns[-4:]) == ["SZAnet", "RHraw", "WindSpd", "WindDir"]
    pd.testing.assert_frame_equal(short_records, long_records[short_records.columns])
    tested = skyflag.qc(_example_frame(settings, long_records), settings, long=True)
    for column in tested.columns:
        decimals = 5 if column == "AU" else 3 if column in ("G/S min", "G/S max", "DRmax") else 1
        np.testing.assert_allclose(long_records[column], tested[column], atol=0.5 * 10**-decimals + 1e-9,
                                   rtol=0, err_msg=column)
    summary = skyflag.read_summary(example_run / "skyflag.asc")
    assert summary["date"].tolist() == [20160101]
    assert summary.iloc[0, 1:].tolist() == skyflag.counters(tested).tolist()


def _example_frame(settings, records):
    """The example's measurements, from its data file, on the records' times."""
    raw = np.loadtxt(SOURCE / "examples" / "alamosa" / "data" / "slv16001.dat", skiprows=2)
    frame = pd.DataFrame({name: raw[:, 5 + getattr(settings, f"a{number}")] for name, number, _ in skyflag.QUANTITIES},
                         index=records.index)
    return frame.where(frame > settings.bdat)


def test_netcdf_read_back_with_its_attributes(example_run, tmp_path):
    settings = skyflag.Settings.read(example_run / "skyflag.cnf")
    records = skyflag.read_records(example_run / "skyflag.all")
    result = skyflag.qc(_example_frame(settings, records), settings)
    skyflag.to_xarray(result, settings, altitude=2317).to_netcdf(tmp_path / "day.nc")
    with xr.open_dataset(tmp_path / "day.nc") as dataset:
        assert dataset.attrs["Conventions"] == "CF-1.10, ACDD-1.3"
        assert dataset.attrs["source"] == f"skyflag {skyflag.__version__}"
        assert {"title", "history", "summary", "date_created"} <= set(dataset.attrs)
        assert (float(dataset.lat), float(dataset.lon), float(dataset.alt)) == (37.7, -105.92, 2317.0)
        assert dataset.lat.attrs["standard_name"] == "latitude"
        np.testing.assert_array_equal(dataset.time.values, result.index.tz_localize(None).to_numpy())
        assert dataset.GSW.attrs["standard_name"] == "surface_downwelling_shortwave_flux_in_air"
        assert dataset.GSW.attrs["units"] == "W m-2" and dataset.Z.attrs["standard_name"] == "solar_zenith_angle"
        for flag, (_, quantities, _) in FLAGS.items():
            variable = dataset[flag]
            assert len(variable.attrs["flag_values"]) == len(variable.attrs["flag_meanings"].split())
            assert set(np.unique(variable.values)) <= set(variable.attrs["flag_values"]), flag
            for quantity in quantities:
                if quantity in result:
                    assert flag in dataset[quantity].attrs["ancillary_variables"].split()
            np.testing.assert_array_equal(variable.values, result[flag].to_numpy())
        for column in result.columns:
            np.testing.assert_array_equal(dataset[variable_name(column)].values, result[column].to_numpy())
        # Each pyrgeometer temperature's own test and its pyrgeometer's case-dome test; the longwave the flag
        # filter removes for them; no configurable minimum of the shortwave.
        assert dataset.LWdTc.attrs["ancillary_variables"].split() == ["qc13", "qc17"]
        assert dataset.LWdTd.attrs["ancillary_variables"].split() == ["qc14", "qc17"]
        assert {"qc13", "qc14", "qc17"} <= set(dataset.LWdn.attrs["ancillary_variables"].split())
        assert dataset.qc17.attrs["long_name"] == "QC flag: case minus dome, downward pyrgeometer"
        assert list(dataset.qc1.attrs["flag_values"]) == [-1, 0, 2, 3, 4, 5, 6]


def test_netcdf_command_writes_the_runs_records(example_run, tmp_path):
    done = subprocess.run([str(LAUNCHER), str(example_run), "-o", str(tmp_path / "run.nc")], capture_output=True,
                          text=True)
    assert done.returncode == 0, done.stderr
    records = skyflag.read_records(example_run / "skyflag.all")
    with xr.open_dataset(tmp_path / "run.nc") as dataset:
        assert dataset.sizes["time"] == 1440 and "SZAnet" in dataset and "PGSWmax" in dataset
        np.testing.assert_array_equal(dataset["G_S_min"].values, records["G/S min"].to_numpy())
        assert dataset.attrs["history"].endswith(str(example_run.resolve()))


def test_netcdf_command_refuses_a_folder_without_a_run(tmp_path):
    done = subprocess.run([str(LAUNCHER), str(tmp_path)], capture_output=True, text=True)
    assert done.returncode == 3
    assert f"No such file or directory: '{tmp_path}/skyflag.cnf'" in done.stderr
    assert list(tmp_path.iterdir()) == []
