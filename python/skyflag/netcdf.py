"""QC results as CF-1.10 / ACDD-1.3 netCDF: the variables and attributes of a file of records, shared by
skyflag.to_xarray and the command skyflag-netcdf."""

import datetime
import os
import re
from dataclasses import dataclass

import numpy as np
import pandas as pd

from . import _memory_qc
from .records import EXTRA_DECIMALS, EXTRA_WIDTH, OWN_MISSING

FLUX = "W m-2"
FILL = -9999.0  # the fill value of the real variables, the program's missing marker
FLAG_FILL = -128  # of a flag that could not be read
COMPRESSION = {"zlib": True, "shuffle": True, "complevel": 4}
TIME_UNITS = "minutes since 1970-01-01 00:00:00"
COORDINATES = "lat lon alt station"
STANDARD_NAME_VOCABULARY = "CF Standard Name Table v83"  # every standard name used is in it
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


@dataclass
class Variable:
    """How a column of records is kept in the file: its netCDF name and attributes; for a value of the record line,
    the width and decimals of its field (None for a flag or a column of no record line)."""
    column: str
    name: str
    attributes: dict
    width: object = None
    decimals: object = None

    @property
    def is_flag(self):
        return self.column in FLAGS


def describe(columns, extras=()):
    """The Variables of the record columns (titles of the record line: quantities, limits and flags) and of the
    extra columns, in their order; each flag is named in the ancillary_variables of the quantities it tests."""
    fields = {title: (width, places) for title, width, places, kind in _memory_qc.record_fields(True) if kind == "real"}
    variables, names = [], set()
    for column in [*columns, *extras]:
        name = variable_name(str(column))
        if name in names:
            raise ValueError(f"columns {column!r} and another both make the variable {name!r}")
        names.add(name)
        if column in extras:
            attributes, field = {"long_name": f"extra input column {column}"}, (EXTRA_WIDTH, EXTRA_DECIMALS)
        elif column in FLAGS:
            attributes, field = _flag_attributes(column, np.int8), (None, None)
        elif column in fields:
            attributes, field = _value_attributes(column), fields[column]
        else:
            attributes, field = {"long_name": f"extra input column {column}"}, (None, None)
        attributes["coordinates"] = COORDINATES
        variables.append(Variable(column, name, attributes, *field))
    _link_flags({v.column: v for v in variables})
    return variables


def _link_flags(variables):
    """Names each flag in the ancillary_variables of the quantities it tests."""
    for flag, (_, quantities, _) in FLAGS.items():
        for quantity in quantities:
            if flag in variables and quantity in variables:
                attributes = variables[quantity].attributes
                attributes["ancillary_variables"] = " ".join(
                    filter(None, [attributes.get("ancillary_variables"), variables[flag].name]))


def missing_as_nan(column, values):
    """Values of a record column with its missing markers as NaN: the program's -9999.0 and, for AvgLWT, its -9.0
    (no usable pyrgeometer temperature), as skyflag.read_records reads them."""
    values = np.asarray(values, dtype=float)
    marker = OWN_MISSING.get(column)
    return np.where(values == marker, np.nan, values) if marker is not None else values


def site_coordinates(settings, altitude, station):
    """The scalar coordinates of the site: {name: (value, attributes)}."""
    return {
        "lat": (float(settings.slat), {"standard_name": "latitude", "units": "degrees_north",
                                       "long_name": "latitude"}),
        "lon": (float(settings.xlong), {"standard_name": "longitude", "units": "degrees_east",
                                        "long_name": "longitude"}),
        "alt": (np.nan if altitude is None else float(altitude),
                {"standard_name": "altitude", "units": "m", "positive": "up", "long_name": "station altitude",
                 "axis": "Z"}),
        "station": (station, {"cf_role": "timeseries_id", "long_name": "station"}),
    }


TIME_ATTRIBUTES = {"standard_name": "time", "long_name": "time of the record (UTC)", "axis": "T"}


def global_attributes(settings, *, title, history, altitude, first, last, step, now):
    """The global attributes of a file of records from first to last (numpy datetime64, None without records),
    step minutes apart (None when unknown), written at now (a UTC datetime)."""
    stamp = now.strftime("%Y-%m-%dT%H:%M:%SZ")
    attributes = {
        "Conventions": "CF-1.10, ACDD-1.3",
        "title": title or "Quality-controlled surface broadband radiation measurements",
        "summary": "One-minute surface radiation measurements with the flags and limits of skyflag's quality-control "
                   "tests: physically possible and extremely rare limits, comparisons between the components, "
                   "and pyrgeometer temperature checks.",
        "keywords": "surface radiation, shortwave, longwave, quality control",
        "source": f"skyflag {_memory_qc.version}",
        "history": history or f"{stamp} skyflag {_memory_qc.version}: QC results converted to netCDF",
        "date_created": stamp,
        "processing_level": "quality-controlled: every value with the flags of skyflag's tests",
        "standard_name_vocabulary": STANDARD_NAME_VOCABULARY,
        "featureType": "timeSeries",
        "cdm_data_type": "Station",
        "product_version": _memory_qc.version,
        "geospatial_lat_min": settings.slat, "geospatial_lat_max": settings.slat,
        "geospatial_lat_units": "degrees_north",
        "geospatial_lon_min": settings.xlong, "geospatial_lon_max": settings.xlong,
        "geospatial_lon_units": "degrees_east",
        "geospatial_bounds": f"POINT({settings.slat:g} {settings.xlong:g})",
        "geospatial_bounds_crs": "EPSG:4326",
    }
    if altitude is not None:
        attributes.update({"geospatial_vertical_min": float(altitude), "geospatial_vertical_max": float(altitude),
                           "geospatial_vertical_units": "m", "geospatial_vertical_positive": "up"})
    if first is not None:
        first, last = pd.Timestamp(first), pd.Timestamp(last)
        attributes["time_coverage_start"] = first.strftime("%Y-%m-%dT%H:%M:%SZ")
        attributes["time_coverage_end"] = last.strftime("%Y-%m-%dT%H:%M:%SZ")
        attributes["time_coverage_duration"] = (last - first).isoformat()
    if step:
        attributes["time_coverage_resolution"] = pd.Timedelta(minutes=step).isoformat()
    return attributes


def usual_step(minutes):
    """The most frequent step between successive times (minutes), None for fewer than two."""
    steps, counts = np.unique(np.diff(minutes), return_counts=True)
    return int(steps[np.argmax(counts)]) if len(steps) else None


def to_xarray(result, settings, *, altitude=None, title=None, history=None, station=None, review=None):
    """A skyflag.qc result (or a frame of skyflag.read_records) as an xarray Dataset following CF-1.10 and
    ACDD-1.3: a time coordinate in UTC; every quantity and limit a variable with its units, and a CF standard name
    where CF has one; every flag a byte variable with flag_values and flag_meanings, named in the
    ancillary_variables of the quantities it tests; the site's latitude, longitude (from the settings), altitude
    (metres, NaN when not given) and station (its name, or its coordinates when not given: the time series'
    cf_role=timeseries_id); the global attributes of CF and ACDD that the run knows. Missing values are NaN, AvgLWT's
    -9 (no usable pyrgeometer temperature) among them. .to_netcdf(path) writes the variables compressed (zlib,
    shuffled), the values as float64.

    review: the scientist's verdicts (a review file findings-review.csv, see skyflag.findings.review), carried as
    byte variables with flag_values and flag_meanings: "verdict" for the rows about every quantity, "verdict_GSW"
    for those about GSW (named in GSW's ancillary_variables), and so on."""
    import xarray as xr

    times = _utc_times(result.index)
    variables = {}
    for variable in describe(result.columns):
        values = result[variable.column].to_numpy()
        encoding = dict(COMPRESSION)
        if variable.is_flag:
            values = np.where(np.isnan(values), FLAG_FILL, values) if values.dtype.kind == "f" else values
            values = values.astype(np.int8)
            encoding["_FillValue"] = FLAG_FILL
        else:
            values = missing_as_nan(variable.column, values)
            encoding["_FillValue"] = FILL
        variables[variable.name] = xr.Variable(("time",), values, variable.attributes, encoding)
    variables.update(_verdicts(review, times, result.columns, variables))
    coordinates = {name: ((), value, attributes) for name, (value, attributes)
                   in site_coordinates(settings, altitude, station or _site_name(settings)).items()}
    dataset = xr.Dataset(variables, coords={"time": ("time", times, TIME_ATTRIBUTES), **coordinates})
    dataset["time"].encoding.update({"units": TIME_UNITS, "calendar": "standard", "dtype": "int64", **COMPRESSION})
    for coordinate in ("lat", "lon"):
        dataset[coordinate].encoding["_FillValue"] = None
    dataset["alt"].encoding["_FillValue"] = FILL
    minutes = times.astype("datetime64[m]").astype(np.int64)
    dataset.attrs = global_attributes(settings, title=title, history=history, altitude=altitude,
                                      first=times[0] if len(times) else None, last=times[-1] if len(times) else None,
                                      step=usual_step(minutes), now=datetime.datetime.now(datetime.timezone.utc))
    return dataset


def _verdicts(review, times, columns, variables):
    """The verdict variables of a review file (or of Verdicts) over the times, each named in the ancillary_variables
    of the quantity it is about."""
    import xarray as xr
    from .findings.review import read_review, verdict_attributes, verdict_codes, verdict_quantity
    if review is None:
        return {}
    verdicts = read_review(review) if isinstance(review, (str, os.PathLike)) else list(review)
    minutes = times.astype("datetime64[m]").astype(np.int64)
    made = {}
    for name, codes in verdict_codes(verdicts, minutes, set(columns)).items():
        made[name] = xr.Variable(("time",), codes, {**verdict_attributes(name), "coordinates": COORDINATES},
                                 {**COMPRESSION, "_FillValue": FLAG_FILL})
        quantity = verdict_quantity(name) and variables.get(variable_name(verdict_quantity(name)))
        if quantity is not None:
            quantity.attrs["ancillary_variables"] = " ".join(filter(None, [quantity.attrs.get("ancillary_variables"),
                                                                           name]))
    return made


def _site_name(settings):
    """A station named by its coordinates, e.g. "37.700N_105.920W"."""
    return (f"{abs(settings.slat):.3f}{'N' if settings.slat >= 0 else 'S'}_"
            f"{abs(settings.xlong):.3f}{'E' if settings.xlong >= 0 else 'W'}")
