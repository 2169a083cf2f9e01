"""skyflag for Python: the QC engine of the skyflag program for pandas and xarray users.

    import skyflag
    settings = skyflag.Settings.read("skyflag.cnf")        # or skyflag.Settings.for_site(lat, lon, elevation)
    frame = skyflag.read_data(settings, "data/site.dat")   # or any frame: DatetimeIndex in UTC, columns GSW, ...
    result = skyflag.qc(frame, settings)
    skyflag.counters(result)                                # the 67 counters of the summary row
    skyflag.to_xarray(result, settings).to_netcdf("qc.nc")  # CF-1.10 / ACDD-1.3
    skyflag.findings(result, settings)                      # the findings: episodes, causes, ranked

The results are the program's exactly: for every record, the flags are the program's and every number, written
as the record line writes it, is the program's text. skyflag.read_records and skyflag.read_summary read the
program's output files.
"""

import importlib

# Each name of the package and the module that holds it, imported when the name is first used: so that a command
# of the package (skyflag.plot, skyflag.batch, ...) imports only what it needs, and can say what is missing.
_HOMES = {"ConfigurationError": "settings", "QUANTITIES": "columns", "Settings": "settings",
          "counter_titles": "frame", "counters": "frame", "findings": "findings", "qc": "frame", "read_data": "frame",
          "read_records": "records",
          "read_summary": "summary", "to_xarray": "netcdf", "__version__": "_memory_qc"}

__all__ = ["ConfigurationError", "QUANTITIES", "Settings", "counter_titles", "counters", "findings", "qc", "read_data",
           "read_records", "read_summary", "to_xarray", "__version__"]


def __getattr__(name):
    if name not in _HOMES:
        raise AttributeError(f"module 'skyflag' has no attribute {name!r}")
    module = importlib.import_module(f".{_HOMES[name]}", __name__)
    value = module if name == "findings" else getattr(module, "version" if name == "__version__" else name)
    globals()[name] = value
    return value


def __dir__():
    return sorted(set(globals()) | set(__all__))
