"""The readers of the program's outputs, and the netCDF export: the bundled example run by the program, read back,
and tested again from memory."""

import os
import shutil
import stat
import subprocess

import numpy as np
import pandas as pd
import pytest
import xarray as xr

import skyflag
import skyflag.netcdf
import skyflag.records
from skyflag.netcdf import FLAGS, variable_name

from conftest import SOURCE, moved_records, skyflag_program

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


def netcdf_command(*arguments, cwd=None):
    return subprocess.run([str(LAUNCHER), *map(str, arguments)], capture_output=True, text=True, cwd=cwd)


def test_netcdf_command_writes_the_runs_records_compressed_at_their_decimals(example_run, tmp_path):
    done = netcdf_command(example_run, "-o", tmp_path / "run.nc")
    assert (done.returncode, done.stderr) == (0, "")
    records = skyflag.read_records(example_run / "skyflag.all")
    with xr.open_dataset(tmp_path / "run.nc", mask_and_scale=False) as packed:
        assert packed.GSW.dtype == np.int32 and packed.GSW.attrs["scale_factor"] == 0.1
        assert packed.AU.attrs["scale_factor"] == 1e-5 and packed.SZAnet.dtype == np.int64
        assert packed.qc1.dtype == np.int8 and packed.GSW.encoding["zlib"] and packed.GSW.encoding["shuffle"]
        for variable in skyflag.netcdf.describe(records.columns.drop(["SZAnet", "RHraw", "WindSpd", "WindDir"]),
                                                ["SZAnet", "RHraw", "WindSpd", "WindDir"]):
            values, stored = records[variable.column].to_numpy(float), packed[variable.name].values
            expected = values if variable.decimals is None else np.rint(values * 10.0**variable.decimals)
            fill = packed[variable.name].attrs["_FillValue"]
            np.testing.assert_array_equal(np.where(np.isnan(expected), fill, expected), stored, variable.column)
    with xr.open_dataset(tmp_path / "run.nc") as dataset:
        np.testing.assert_array_equal(dataset.time.values, records.index.tz_localize(None).to_numpy())
        assert dataset.attrs["history"].endswith(str(example_run.resolve()))
        assert dataset.station.attrs["cf_role"] == "timeseries_id" and dataset.station.item() == example_run.name
        assert dataset.attrs["standard_name_vocabulary"] == "CF Standard Name Table v83"
        assert dataset.attrs["time_coverage_resolution"] == "P0DT0H1M0S" and dataset.attrs["cdm_data_type"] == "Station"


def test_every_standard_name_is_in_the_cf_table(example_run, tmp_path):
    table = SOURCE.parent / "shared" / "anchors" / "cf-standard-names" / "standard-names-v83.csv"
    if not table.exists():
        pytest.skip(f"no CF standard name table at {table}")
    names = {line.split(",")[0] for line in table.read_text().splitlines()[1:]}
    assert netcdf_command(example_run, "-o", tmp_path / "run.nc").returncode == 0
    with xr.open_dataset(tmp_path / "run.nc") as dataset:
        used = {v.attrs["standard_name"] for v in dataset.variables.values() if "standard_name" in v.attrs}
    assert used and used <= names, used - names


def test_netcdf_command_reads_the_per_file_outputs_when_skyflag_all_has_no_records(example_run, tmp_path):
    work = tmp_path / "work"
    shutil.copytree(example_run, work, ignore=shutil.ignore_patterns("*.q*", "skyflag.all", "plots"))
    settings = (work / "skyflag.cnf").read_text().replace("2              aflg", "3              aflg")
    (work / "skyflag.cnf").write_text(settings)
    subprocess.run([str(skyflag_program())], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   check=True)
    done = netcdf_command(work)
    assert done.returncode == 0, done.stderr
    with xr.open_dataset(work / "skyflag.nc") as dataset:
        assert dataset.sizes["time"] == 1440 and "PGSWmax" not in dataset


def test_netcdf_command_writes_each_time_once_rising(example_run, tmp_path):
    records = moved_records(tmp_path / "repeated.qdat", [(20160101, 1), (20160101, 0), (20160101, 1), (20160101, 2)])
    done = netcdf_command(records, "--config", example_run / "skyflag.cnf", "-o", tmp_path / "run.nc")
    assert done.returncode == 0, done.stderr
    assert "left out 1 records at a time already written" in done.stderr
    with xr.open_dataset(tmp_path / "run.nc") as dataset:
        assert dataset.time.dt.minute.values.tolist() == [0, 1, 2]


def test_netcdf_takes_the_altitude_skyflag_import_knew(tmp_path):
    importer = skyflag_program().parent / "skyflag-import"
    (tmp_path / "site.csv").write_text("time,GHI,DNI,DHI\n2016-01-01 00:00,0,0,0\n2016-01-01 00:01,0,0,0\n")
    subprocess.run([str(importer), "--site", "37.7,-105.92,2317", "-o", tmp_path / "site", tmp_path / "site.csv"],
                   check=True, capture_output=True)
    subprocess.run([str(skyflag_program())], cwd=tmp_path / "site", stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, check=True)
    assert netcdf_command(tmp_path / "site").returncode == 0
    with xr.open_dataset(tmp_path / "site" / "skyflag.nc") as dataset:
        assert float(dataset.alt) == 2317.0 and dataset.attrs["geospatial_vertical_max"] == 2317.0


def test_the_no_pyrgeometer_marker_is_missing_in_both_exports(example_run, tmp_path):
    settings = skyflag.Settings.read(example_run / "skyflag.cnf")
    records = skyflag.read_records(example_run / "skyflag.all")
    result = skyflag.qc(_example_frame(settings, records).drop(columns=["LWdTc", "LWdTd", "LWuTc", "LWuTd"]),
                        settings, long=True)
    assert (result["AvgLWT"] == -9.0).all()
    skyflag.to_xarray(result, settings).to_netcdf(tmp_path / "memory.nc")
    field = skyflag.records.LONG_FIELDS["AvgLWT"]
    lines = (example_run / "skyflag.all").read_text().splitlines(keepends=True)
    (tmp_path / "skyflag.all").write_text("".join([lines[0]] + [
        line[:field.start] + f"{-9.0:{field.width}.1f}" + line[field.start + field.width:] for line in lines[1:]]))
    assert netcdf_command(tmp_path / "skyflag.all", "--config", example_run / "skyflag.cnf",
                          "-o", tmp_path / "file.nc").returncode == 0
    for name in ("memory.nc", "file.nc"):
        with xr.open_dataset(tmp_path / name) as dataset:
            assert dataset.AvgLWT.isnull().all(), name


@pytest.mark.parametrize("writer", ["skyflag-netcdf", "Settings.write"])
def test_written_files_follow_the_umask(example_run, tmp_path, writer):
    before = os.umask(0o022)
    try:
        if writer == "skyflag-netcdf":
            assert netcdf_command(example_run, "-o", tmp_path / "out").returncode == 0
        else:
            skyflag.Settings.read(example_run / "skyflag.cnf").write(tmp_path / "out")
    finally:
        os.umask(before)
    assert stat.S_IMODE((tmp_path / "out").stat().st_mode) == 0o644
    assert os.listdir(tmp_path) == ["out"]


def test_read_records_names_the_line_of_a_date_that_names_no_day(tmp_path):
    records = moved_records(tmp_path / "bad.qdat", [(20160101, 0), (20161345, 1)])
    with pytest.raises(ValueError, match=f"^{records}, line 3: record 2 has the date 20161345, which names no "
                                         "calendar day$"):
        skyflag.read_records(records)


def test_netcdf_command_refuses_a_folder_without_a_run(tmp_path):
    done = netcdf_command(tmp_path)
    assert done.returncode == 3
    assert f"No such file or directory: '{tmp_path}/skyflag.cnf'" in done.stderr
    assert list(tmp_path.iterdir()) == []
