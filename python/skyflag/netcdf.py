"""QC results as a CF-1.10 / ACDD-1.3 xarray Dataset, and the command skyflag-netcdf."""

import datetime
import re

import numpy as np
import pandas as pd

from . import _memory_qc

FLUX = "W m-2"
FILL = -9999.0  # the fill value of the real variables, the program's missing marker
FLAG_FILL = -128  # of a flag that could not be read
SW_DOWN = "surface_downwelling_shortwave_flux_in_air"

# Record column: (CF standard name or None, units, long name).
QUANTITIES = {
    "BESW": (SW_DOWN, FLUX, "best estimate of the global shortwave: direct plus diffuse, or the measured global"),
    "GSW": (SW_DOWN, FLUX, "global shortwave, downward"),
    "DIF": ("surface_diffuse_downwelling_shortwave_flux_in_air", FLUX, "diffuse shortwave, downward"),
    "DIR": ("surface_direct_downwelling_shortwave_flux_in_air", FLUX, "direct shortwave on the horizontal"),
    "SWup": ("surface_upwelling_shortwave_flux_in_air", FLUX, "shortwave, upward"),
    "LWdn": ("surface_downwelling_longwave_flux_in_air", FLUX, "longwave, downward"),
    "LWup": ("surface_upwelling_longwave_flux_in_air", FLUX, "longwave, upward"),
    "Ta": ("air_temperature", "K", "air temperature"),
    "RH": ("relative_humidity", "%", "relative humidity"),
    "Prs": ("surface_air_pressure", "hPa", "station pressure"),
    "LWdTc": (None, "K", "case temperature of the pyrgeometer of the downward longwave"),
    "LWdTd": (None, "K", "dome temperature of the pyrgeometer of the downward longwave"),
    "LWuTc": (None, "K", "case temperature of the pyrgeometer of the upward longwave"),
    "LWuTd": (None, "K", "dome temperature of the pyrgeometer of the upward longwave"),
    "Z": ("solar_zenith_angle", "degree", "solar zenith angle"),
    "AU": (None, "astronomical_unit", "earth-sun distance"),
    "ClrSW": (SW_DOWN + "_assuming_clear_sky", FLUX, "clear-sky model global shortwave"),
    "DifCorr": (None, FLUX, "infrared-loss correction added to the diffuse shortwave"),
    "GSWCorr": (None, FLUX, "infrared-loss correction added to the global shortwave"),
}
RATIO_LIMITS = ("G/S min", "G/S max", "DRmax")
TEMPERATURE_LIMITS = ("TacdLdn", "TacdLup", "Tc-TdMin", "Tc-TdMax", "AvgLWT")

# Flag: (what it tests, the quantities it speaks for, {code: meaning}), every code of the engine's table of flags.
FLAGS = {flag["title"]: (flag["test"], tuple(flag["quantities"]),
                         {code: token for code, token, _, _, _ in flag["codes"]})
         for flag in _memory_qc.flag_table()}


def variable_name(title):
    """A netCDF variable name for a column title: letters, digits and underscores ("G/S min" -> "G_S_min",
    "Lup+Lm2" -> "Lup_plus_Lm2")."""
    name = title.replace("+", "_plus_").replace("-", "_minus_")
    name = re.sub(r"[^A-Za-z0-9_]+", "_", name).strip("_")
    return name if name and name[0].isalpha() else f"v_{name}"


def _value_attributes(title):
    if title in QUANTITIES:
        standard_name, units, long_name = QUANTITIES[title]
    else:
        units = "1" if title in RATIO_LIMITS else "K" if title in TEMPERATURE_LIMITS else FLUX
        standard_name, long_name = None, f"limit {title} of the QC tests"
    attributes = {"units": units, "long_name": long_name}
    if standard_name:
        attributes["standard_name"] = standard_name
    return attributes


def _flag_attributes(flag, dtype):
    what, _, codes = FLAGS[flag]
    return {"long_name": f"QC flag: {what}", "standard_name": "status_flag",
            "flag_values": np.array(list(codes), dtype=dtype), "flag_meanings": " ".join(codes.values())}


def _utc_times(index):
    if not isinstance(index, pd.DatetimeIndex):
        raise ValueError(f"the result's index is a {type(index).__name__}, not a DatetimeIndex")
    return (index.tz_convert("UTC") if index.tz is not None else index).tz_localize(None).to_numpy()


def to_xarray(result, settings, *, altitude=None, title=None, history=None):
    """A skyflag.qc result (or a frame of skyflag.read_records) as an xarray Dataset following CF-1.10 and
    ACDD-1.3: a time coordinate in UTC; every quantity and limit a variable with its units, and a CF standard name
    where CF has one; every flag a variable with flag_values and flag_meanings, named in the ancillary_variables of
    the quantities it tests; the site's latitude, longitude (from the settings) and altitude (metres, NaN when not
    given); global attributes Conventions, title, summary, source (with the skyflag version), history,
    date_created, geospatial and time coverage. Missing values are NaN. Write it with .to_netcdf(path)."""
    import xarray as xr

    times = _utc_times(result.index)
    variables, names = {}, {}
    for column in result.columns:
        name = variable_name(str(column))
        if name in names.values():
            raise ValueError(f"columns {column!r} and another both make the variable {name!r}")
        names[column] = name
    for column, name in names.items():
        values = result[column].to_numpy()
        encoding = {"_FillValue": FILL}
        if column in FLAGS:
            attributes = _flag_attributes(column, np.int8)
            encoding = {"_FillValue": None} if values.dtype.kind == "i" else {"_FillValue": FLAG_FILL}
            values = np.where(np.isnan(values), FLAG_FILL, values).astype(np.int8) if values.dtype.kind == "f" \
                else values.astype(np.int8)
        elif column in QUANTITIES or column in _engine_limit_titles():
            attributes = _value_attributes(column)
        else:
            attributes = {"long_name": f"extra input column {column}"}
        attributes["coordinates"] = "lat lon alt"
        variables[name] = xr.Variable(("time",), values, attributes, encoding)
    for flag, (_, quantities, _) in FLAGS.items():
        for quantity in quantities:
            if flag in names and quantity in names:
                attributes = variables[names[quantity]].attrs
                attributes["ancillary_variables"] = " ".join(
                    filter(None, [attributes.get("ancillary_variables"), names[flag]]))
    dataset = xr.Dataset(variables, coords={
        "time": ("time", times, {"standard_name": "time", "long_name": "time of the record (UTC)", "axis": "T"}),
        "lat": ((), settings.slat, {"standard_name": "latitude", "units": "degrees_north", "long_name": "latitude"}),
        "lon": ((), settings.xlong, {"standard_name": "longitude", "units": "degrees_east",
                                     "long_name": "longitude"}),
        "alt": ((), np.nan if altitude is None else float(altitude),
                {"standard_name": "altitude", "units": "m", "positive": "up", "long_name": "station altitude",
                 "axis": "Z"}),
    })
    dataset["time"].encoding.update({"units": "minutes since 1970-01-01 00:00:00", "calendar": "standard",
                                     "dtype": "int64"})
    for coordinate in ("lat", "lon"):
        dataset[coordinate].encoding["_FillValue"] = None
    dataset["alt"].encoding["_FillValue"] = FILL
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    dataset.attrs = {
        "Conventions": "CF-1.10, ACDD-1.3",
        "title": title or "Quality-controlled surface broadband radiation measurements",
        "summary": "One-minute surface radiation measurements with the flags and limits of skyflag's quality-control "
                   "tests: physically possible and extremely rare limits, comparisons between the components, "
                   "and pyrgeometer temperature checks.",
        "keywords": "surface radiation, shortwave, longwave, quality control",
        "source": f"skyflag {_memory_qc.version}",
        "history": history or f"{now} skyflag {_memory_qc.version}: QC results converted to netCDF",
        "date_created": now,
        "featureType": "timeSeries",
        "geospatial_lat_min": settings.slat, "geospatial_lat_max": settings.slat,
        "geospatial_lon_min": settings.xlong, "geospatial_lon_max": settings.xlong,
    }
    if len(times):
        dataset.attrs["time_coverage_start"] = pd.Timestamp(times[0]).strftime("%Y-%m-%dT%H:%M:%SZ")
        dataset.attrs["time_coverage_end"] = pd.Timestamp(times[-1]).strftime("%Y-%m-%dT%H:%M:%SZ")
    return dataset


def _engine_limit_titles():
    return {title for title, _, _, kind in _memory_qc.record_fields(True) if kind == "real"} - set(QUANTITIES)
