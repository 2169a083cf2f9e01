"""The stations of the real files: which files make one working directory, how skyflag-import is called on them
and how the suite reads the same files on its own.

MIDC and SRML tables give no coordinates: the sites below are the stations' published positions; the unnamed
Central-time MIDC site is placed by its day's solar noon (18:22 UTC) and day length, which fit Edinburg, Texas."""

import os
import subprocess
from dataclasses import dataclass
from pathlib import Path

import raw_files

SOURCE = Path(__file__).resolve().parents[2]
REALDATA = Path(os.environ.get("SKYFLAG_REALDATA") or SOURCE.parent / "shared" / "realdata")


@dataclass(frozen=True)
class Station:
    name: str  # the working directory's name
    title: str  # what the page calls it
    files: tuple  # paths under the real-data folder, in time order
    read: object  # path -> the file's minutes (raw_files.Minute), read independently of the import
    options: tuple = ()  # further options of skyflag-import
    site_note: str = ""  # where the site comes from when the files give none


def _midc(columns):
    return lambda path: raw_files.read_midc(path, columns)


def _column_options(columns, keys):
    return tuple(f"--column={keys[q]}={name}" for q, name in columns.items())


COLUMN_KEYS = {"GSW": "global", "DIF": "diffuse", "DIR": "direct", "SWup": "sw-up", "LWdn": "lw-down",
               "LWup": "lw-up", "Ta": "air-temperature", "RH": "humidity", "Prs": "pressure"}

NWTC_COLUMNS = {"GSW": "Global PSP [W/m^2]", "Ta": "Temperature @ 2m [deg C]"}
UAT_COLUMNS = {"GSW": "Global Horiz (platform) [W/m^2]", "DIF": "Diffuse Horiz [W/m^2]",
               "DIR": "Direct Normal [W/m^2]", "Ta": "Air Temperature [deg C]", "RH": "Rel Humidity [%]",
               "Prs": "Station Pressure [mBar]"}
EDINBURG_COLUMNS = {"GSW": "Global Horizontal [W/m^2]", "DIF": "Diffuse Horizontal [W/m^2]",
                    "DIR": "Direct Normal [W/m^2]", "LWdn": "Downwelling IR [W/m^2]"}

STATIONS = (
    Station("qiqihar", "Qiqihar (BSRN), 2024", tuple(f"bsrn/qiq{m:02d}24.dat.gz" for m in range(1, 13)),
            raw_files.read_bsrn),
    Station("alamosa", "Alamosa (SURFRAD), 2015-12-31 and 2016-01-01",
            ("surfrad/slv15365.dat", "surfrad/surfrad-slv16001.dat"), raw_files.read_surfrad),
    Station("penn-state", "Penn State (SURFRAD), 2017-01-01 and 01-10",
            ("surfrad/psu17001.dat", "surfrad/psu17010.dat"), raw_files.read_surfrad),
    Station("table-mountain", "Table Mountain (SURFRAD), 2017-01-05", ("surfrad/tbl17005.dat",),
            raw_files.read_surfrad),
    Station("albuquerque", "Albuquerque (SOLRAD), 2019-02-25, four minutes", ("solrad/abq19056.dat",),
            raw_files.read_solrad),
    Station("madison", "Madison (SOLRAD), 2019-02-25, four minutes", ("solrad/msn19056.dat",),
            raw_files.read_solrad),
    Station("nwtc", "NREL NWTC M2 tower (MIDC), 2018-10-14", ("midc/midc_20181014.txt",), _midc(NWTC_COLUMNS),
            ("--site=39.9106,-105.2347,1855",) + _column_options(NWTC_COLUMNS, COLUMN_KEYS),
            "the NWTC M2 tower's published position"),
    Station("tucson", "University of Arizona, Tucson (MIDC raw), 2018-10-18", ("midc/midc_raw_20181018.txt",),
            _midc(UAT_COLUMNS), ("--site=32.22969,-110.95534,786",) + _column_options(UAT_COLUMNS, COLUMN_KEYS),
            "the University of Arizona station's published position"),
    Station("edinburg", "Central-time MIDC site (raw, short header), 2019-11-15",
            ("midc/midc_raw_short_header_20191115.txt",), _midc(EDINBURG_COLUMNS),
            ("--site=26.3059,-98.1716,45", "--short-header") + _column_options(EDINBURG_COLUMNS, COLUMN_KEYS),
            "not in the file: its solar noon (18:22 UTC) and day length fit Edinburg, Texas, assumed"),
    Station("eugene", "Eugene (SRML), 2018-01-01", ("srml/SRML-day-EUPO1801.txt",),
            lambda path: raw_files.read_srml(path, -8), ("--site=44.0467,-123.0743,150", "--utc-offset=-8"),
            "the Eugene station's published position; Pacific standard time"),
    Station("lamont-sirs", "ARM SGP C1 SIRS, 2004-01-01", ("arm/sgpsirsC1.b1.20040101.000000.cdf",),
            raw_files.read_arm),
    Station("lamont-brs", "ARM SGP C1 BRS, 2019-07-05", ("arm/sgpbrsC1.b1.20190705.000000.cdf",),
            raw_files.read_arm),
)


def present():
    """Whether the real files are there to be run."""
    return REALDATA.is_dir()


def binary(variable, name):
    return Path(os.environ.get(variable) or SOURCE / "build" / name).resolve()


@dataclass(repr=False)
class StationRun:
    """A station imported into workdir and run there: each program's completed process (skyflag's None when the
    import failed) and the raw minutes of each file."""
    station: Station
    workdir: Path
    imported: object
    checked: object
    raw: dict  # resolved path of a raw file -> its minutes

    def __repr__(self):
        return f"StationRun({self.station.name} in {self.workdir})"


def run_station(station, scratch):
    """skyflag-import on the station's files into scratch/<name>, then skyflag there."""
    paths = [(REALDATA / f).resolve() for f in station.files]
    workdir = Path(scratch) / station.name
    output = {"capture_output": True, "text": True, "errors": "replace"}
    imported = subprocess.run([str(binary("SKYFLAG_IMPORT_BINARY", "skyflag-import")), *station.options,
                               "-o", str(workdir), *map(str, paths)], **output)
    checked = None
    if imported.returncode == 0:
        checked = subprocess.run([str(binary("SKYFLAG_BINARY", "skyflag"))], cwd=workdir, stdin=subprocess.DEVNULL,
                                 **output)
    return StationRun(station, workdir, imported, checked, {p: station.read(p) for p in paths})
