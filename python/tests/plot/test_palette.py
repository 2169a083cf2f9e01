"""The colours of the report: a quantity's curve, and a ratio that passed its test, are never drawn in the colour of a
failing flag category, for normal colour vision and for the red-green deficiencies (the colours as such a reader sees
them, simulated)."""

import pytest
from matplotlib.colors import to_rgb

from skyflag.plot.flags import CATEGORY_COLOURS, CATEGORY_NAMES, Worst
from skyflag.plot.palette import QUANTITY_COLOURS, TEMPERATURE_COLOURS
from skyflag.plot.ratios import PASSED_COLOUR

colorspacious = pytest.importorskip("colorspacious", reason="no colorspacious (apt-get install python3-colorspacious)")

FAILURES = [Worst.CONFIGURABLE, Worst.COMPARISON, Worst.EXTREMELY_RARE, Worst.PHYSICALLY_POSSIBLE]
VISIONS = {"normal": None, "deuteranopia": "deuteranomaly", "protanopia": "protanomaly"}
APART = 15  # CAM02-UCS colour difference: a pair this far apart is never taken for one another


def seen(colour, deficiency):
    rgb = to_rgb(colour)
    if deficiency is None:
        return rgb
    space = {"name": "sRGB1+CVD", "cvd_type": deficiency, "severity": 100}
    return colorspacious.cspace_convert(rgb, space, "sRGB1").clip(0, 1)


@pytest.mark.parametrize("vision", VISIONS)
def test_no_quantity_is_drawn_in_the_colour_of_a_flag(vision):
    drawn = {**QUANTITY_COLOURS, **TEMPERATURE_COLOURS, "passed ratio": PASSED_COLOUR}
    close = [(title, CATEGORY_NAMES[kind], round(float(difference), 1))
             for title, colour in drawn.items() for kind in FAILURES
             if (difference := colorspacious.deltaE(seen(colour, VISIONS[vision]),
                                                    seen(CATEGORY_COLOURS[kind], VISIONS[vision]),
                                                    input_space="sRGB1")) < APART]
    assert not close
