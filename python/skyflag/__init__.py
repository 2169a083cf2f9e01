"""skyflag for Python: the QC engine of the skyflag program for pandas and xarray users.

    import skyflag
    settings = skyflag.Settings.read("skyflag.cnf")        # or skyflag.Settings.for_site(lat, lon, elevation)
    frame = skyflag.read_data(settings, "data/site.dat")   # or any frame: DatetimeIndex in UTC, columns GSW, ...
    result = skyflag.qc(frame, settings)
    skyflag.counters(result)                                # the 67 counters of the summary row
    skyflag.to_xarray(result, settings).to_netcdf("qc.nc")  # CF-1.10 / ACDD-1.3

The results are the program's exactly: for every record, the flags are the program's and every number, written
as the record line writes it, is the program's text. skyflag.read_records and skyflag.read_summary read the
program's output files.
"""

from ._memory_qc import version as __version__
from .columns import QUANTITIES
from .frame import counter_titles, counters, qc, read_data
from .netcdf import to_xarray
from .records import read_records
from .summary import read_summary
from .settings import ConfigurationError, Settings

__all__ = ["ConfigurationError", "QUANTITIES", "Settings", "counter_titles", "counters", "qc", "read_data",
           "read_records", "read_summary", "to_xarray", "__version__"]
