"""Colours of the quantities, the same on every page and picture of the report. Flags own the yellow, orange, red
and blue of their categories (flags.CATEGORY_COLOURS) and the limits those of their levels; the quantities take
black, greys, teals, greens, purples and magenta, so that a curve is never read as a flag, also by a reader with a
red-green colour vision deficiency (tests/plot/test_palette.py holds every colour here apart from the flags')."""

QUANTITY_COLOURS = {
    "GSW": "#000000",
    "DIF": "#1b9e77",
    "DIR": "#542788",
    "DIR + DIF": "#762a83",
    "BESW": "#b2abd2",
    "ClrSW": "#999999",
    "SWup": "#80cdc1",
    "LWdn": "#01665e",
    "LWup": "#c51b7d",
    "RLim": "#666666",
}
TEMPERATURE_COLOURS = {  # a pyrgeometer's temperatures in its longwave's colour: case dark, dome light
    "Ta": "#333333",
    "AvgLWT": "#999999",
    "LWdTc": "#01665e",
    "LWdTd": "#80cdc1",
    "LWuTc": "#c51b7d",
    "LWuTd": "#f1b6da",
    "RH": "#a6dba0",
    "Prs": "#a6cee3",
}
