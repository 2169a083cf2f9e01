"""How tight a fitted limit may be: never tighter than the instrument's uncertainty allows.

A limit is no tighter than the reach of the records the evidence calls good plus the instrument's uncertainty: the
good records' reach is the value they pass on FLOOR_DAYS separate days (the FLOOR_DAYS-th highest of the days'
highest good values for a maximum, lowest for a minimum), so that neither one odd record nor one odd day sets it.
Two rows have a physical floor besides: in fog a pyrgeometer sees a black body at about the air temperature, so
the allowance of LWdn above sigma Ta^4 (row 12) is at least one pyrgeometer's uncertainty, and LWdn above LWup (row
16) at least that of two.

The uncertainties (95 %, well-kept station instruments, one-minute values):
- pyranometer (global, diffuse, upwelling shortwave): 3 %, a pyranometer of class A of ISO 9060:2018 (the former
  "secondary standard"), whose hourly totals WMO-No. 8 (Guide to Instruments and Methods of Observation, chapter 7)
  gives as achievable within 3 %;
- pyrheliometer (direct): 2 %, WMO-No. 8 gives 0.9 % for one-minute totals of a high-quality pyrheliometer and
  1.8 % of a good-quality one;
- pyrgeometer: 5 W/m2, a shaded and ventilated pyrgeometer traceable to the World Infrared Standard Group; the BSRN
  aims at a few W/m2 (Ohmura et al. 1998), and in fog a working pyrgeometer reads within a few W/m2 of sigma Ta^4
  either way;
- air temperature: 0.2 K, an aspirated thermometer (WMO-No. 8, annex 1.A).
"""

import math
from dataclasses import dataclass

import numpy as np

from .limits import SIGMA

FLOOR_DAYS = 5

PYRANOMETER = 0.03
PYRHELIOMETER = 0.02
PYRGEOMETER = 5.0  # W/m2
AIR_TEMPERATURE = 0.2  # K


@dataclass(frozen=True)
class Floor:
    text: str  # the floor in words, with its figure
    uncertainty: object  # (columns of the entering records, reach) -> uncertainty in the limit's unit
    physical: float = None  # an allowance the limit may never be tighter than, whatever the records


def _relative(share):
    return lambda columns, reach: share * abs(reach)


def _absolute(value):
    return lambda columns, reach: value


def _share_of_black_body(columns, reach):
    """The pyrgeometer's uncertainty as a share of sigma Ta^4 at the median air temperature of the records."""
    return PYRGEOMETER / (SIGMA * float(np.nanmedian(columns["Ta"])) ** 4)


def _kelvin(columns, reach):
    """The pyrgeometer's uncertainty as a radiative temperature at the median air temperature, plus that of the air
    temperature."""
    air = float(np.nanmedian(columns["Ta"]))
    return PYRGEOMETER / (4 * SIGMA * air ** 3) + AIR_TEMPERATURE


_TWO_PYRGEOMETERS = round(math.sqrt(2) * PYRGEOMETER, 1)

FLOORS = {
    "CGSWmax": Floor("reach of the good records + 3 % (pyranometer)", _relative(PYRANOMETER)),
    "CDifmax": Floor("reach of the good records + 3 % (pyranometer)", _relative(PYRANOMETER)),
    "CDirmax": Floor("reach of the good records + 2 % (pyrheliometer)", _relative(PYRHELIOMETER)),
    "CSWupmax": Floor("reach of the good records + 3 % (pyranometer)", _relative(PYRANOMETER)),
    "CLWdnmin": Floor("reach of the good records - 5 W/m2 (pyrgeometer)", _absolute(PYRGEOMETER)),
    "CLWdnmax": Floor("reach of the good records + 5 W/m2 (pyrgeometer)", _absolute(PYRGEOMETER)),
    "CLWupmin": Floor("reach of the good records - 5 W/m2 (pyrgeometer)", _absolute(PYRGEOMETER)),
    "CLWupmax": Floor("reach of the good records + 5 W/m2 (pyrgeometer)", _absolute(PYRGEOMETER)),
    "CLdnTmin": Floor("reach of the good records - 5 W/m2 (pyrgeometer) as a share of sigma Ta^4",
                      _share_of_black_body),
    "CLdnTmax": Floor("reach of the good records + 5 W/m2 (pyrgeometer), and at least 5 W/m2: in fog LWdn is "
                      "about sigma Ta^4", _absolute(PYRGEOMETER), PYRGEOMETER),
    "CLupTmin": Floor("reach of the good records + 5 W/m2 (pyrgeometer) as kelvin, + 0.2 K (air temperature)",
                      _kelvin),
    "CLupTmax": Floor("reach of the good records + 5 W/m2 (pyrgeometer) as kelvin, + 0.2 K (air temperature)",
                      _kelvin),
    "Lup-Clim": Floor(f"reach of the good records + {_TWO_PYRGEOMETERS:g} W/m2 (two pyrgeometers)",
                      _absolute(_TWO_PYRGEOMETERS)),
    "Lup+Clim": Floor(f"reach of the good records + {_TWO_PYRGEOMETERS:g} W/m2 (two pyrgeometers), and at least "
                      f"{_TWO_PYRGEOMETERS:g} W/m2: in fog LWdn is about LWup", _absolute(_TWO_PYRGEOMETERS),
                      _TWO_PYRGEOMETERS),
}


def reach(x, good, days, floor_days=FLOOR_DAYS):
    """The value the good records pass on floor_days separate days (x oriented so that the limit is a maximum):
    the floor_days-th highest of the days' highest good x. None when good records lie on fewer days."""
    if not good.any():
        return None
    day_codes, first = np.unique(days[good], return_inverse=True)
    if len(day_codes) < floor_days:
        return None
    highest = np.full(len(day_codes), -np.inf)
    np.maximum.at(highest, first, x[good])
    return float(np.sort(highest)[-floor_days])
