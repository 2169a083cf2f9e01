"""Carpet plots of the whole run: one row per day, one column per time of day, one cell per record, coloured by
a quantity's value or by the record's worst flag; the sunrise and sunset lines on the shortwave carpets."""

import numpy as np
from matplotlib import colormaps
from matplotlib.cm import ScalarMappable
from matplotlib.colors import Normalize, to_rgba_array
from matplotlib.lines import Line2D
from matplotlib.patches import Patch

from .drawing import DPI, new_figure, save, second_time_axis
from .flags import CATEGORY_COLOURS, CATEGORY_NAMES
from .wording import percent

QUANTITIES = (  # title, caption, colour map, shortwave (drawn with sunrise and sunset)
    ("GSW", "Global shortwave GSW", "inferno", True),
    ("DIF", "Diffuse shortwave DIF", "inferno", True),
    ("DIR", "Direct shortwave DIR on the horizontal", "inferno", True),
    ("LWdn", "Downwelling longwave LWdn", "viridis", False),
    ("LWup", "Upwelling longwave LWup", "viridis", False),
)
FLAGS_FILE = "carpet-flags.png"

DATA_WIDTH = 1440  # pixels across a day: one per minute
MIN_DATA_HEIGHT = 240  # pixels down the run: each day gets an equal whole number of rows, at least one
LEFT, RIGHT, TOP, BOTTOM = 96, 360, 70, 50  # pixels around the cells
NO_RECORD = "white"
VALUE_MISSING = "#c9c9c9"
SUN_LINE = dict(colors="#00e5ff", linewidths=0.9)
SUN_LABEL = "sunrise, sunset (Z = 90°)"
BAR_SPACE = 110  # pixels right of the cells taken by the colour bar
ROWS_COLOURED_AT_ONCE = 256  # days


def file_name(title):
    return f"carpet-{title}.png"


def _canvas(grid, axis, title):
    """A figure whose axes hold exactly a whole number of pixels per cell, the axis's hours along the bottom and,
    when shifted, the Time column's hours along the top."""
    height = grid.day_count * max(1, -(-MIN_DATA_HEIGHT // grid.day_count))
    width_px, height_px = LEFT + DATA_WIDTH + RIGHT, TOP + height + BOTTOM
    figure = new_figure(width_px / DPI, height_px / DPI)
    axes = figure.add_axes([LEFT / width_px, BOTTOM / height_px, DATA_WIDTH / width_px, height / height_px])
    axes.set_title(title, fontsize=12, loc="left", y=1.0, pad=26 if axis.shifted else 6)  # a fixed place
    axes.set_xlim(0, 24)
    axes.set_xticks(range(0, 25, 3))
    axes.set_xlabel(axis.label())
    second_time_axis(axes, axis, label=False)
    axes.set_ylim(grid.day_count, 0)
    ticks, labels = _day_ticks(grid.dates())
    axes.set_yticks(np.array(ticks) + 0.5, labels, fontsize=8)
    return figure, axes


def _day_ticks(dates):
    """Rows to label: every few days in a short run, the first of each month (or quarter) in a long one."""
    count = len(dates)
    if count <= 62:
        step = -(-count // 16)
        return list(range(0, count, step)), [d.isoformat() for d in dates[::step]]
    months = (1,) if count > 3000 else (1, 4, 7, 10) if count > 800 else range(1, 13)
    rows = [i for i, d in enumerate(dates) if d.day == 1 and d.month in months] or [0]
    return rows, [dates[i].strftime("%b %Y") for i in rows]


def rgba_bytes(colours):
    """Colours as red, green, blue and alpha bytes: a picture of a run holds four bytes per record."""
    return np.round(to_rgba_array(colours) * 255).astype(np.uint8).squeeze()


def _image(axes, grid, rgba):
    axes.imshow(rgba, extent=(0, 24, grid.day_count, 0), interpolation="nearest", aspect="auto")


def _sun_lines(axes, grid, zenith):
    """The line where the zenith angle (days x columns) crosses 90 degrees, between the cells of the records."""
    z = zenith
    if grid.day_count == 1:
        z = np.vstack([z, z])
    rows = np.linspace(0.5, grid.day_count - 0.5, len(z)) if grid.day_count > 1 else np.array([0.0, 1.0])
    hours = (np.arange(grid.column_count) + 0.5) * grid.step / 60
    if np.isfinite(z).sum() > 3 and np.nanmin(z) < 90 < np.nanmax(z):
        for first, end in _crossing_columns(z):
            axes.contour(hours[first:end], rows, np.ma.masked_invalid(z[:, first:end]), levels=[90.0], **SUN_LINE)
        return True
    return False


def _crossing_columns(z):
    """(first, end) of the runs of columns where the zenith angle may cross 90 degrees: the columns of every
    square of four neighbouring cells with values on both sides of it (or on it). The contour of each run is the
    contour of the whole picture there, at a fraction of its memory: the sun rises and sets in a few hours of the
    day."""
    low, high = z <= 90, z >= 90
    low_square, high_square = low[:-1] | low[1:], high[:-1] | high[1:]  # down the days
    mixed = ((low_square[:, :-1] | low_square[:, 1:]) & (high_square[:, :-1] | high_square[:, 1:])).any(axis=0)
    columns = np.zeros(z.shape[1] + 1, dtype=bool)
    columns[:-2] = mixed
    columns[1:-1] |= mixed  # a square spans its column and the next
    edges = np.flatnonzero(np.diff(np.concatenate([[False], columns])))
    return list(zip(edges[::2].tolist(), edges[1::2].tolist()))


def _legend(figure, handles, left):
    """A legend whose upper left corner is left pixels right of the cells, level with their top."""
    figure.legend(handles=handles, loc="upper left", frameon=False, fontsize=10, handlelength=1.6, borderaxespad=0,
                  bbox_to_anchor=((LEFT + DATA_WIDTH + left) / figure.bbox.width, 1 - TOP / figure.bbox.height))


def draw_quantity(overview, axis, title, caption, colour_map, shortwave, path):
    """A quantity's carpet from the cells of an Overview (on the TimeAxis axis), its colour scale from zero
    (shortwave) or the 0.5th percentile to the 99.5th."""
    grid, values, present = overview.grid, overview.cells[title], overview.present
    finite = values[np.isfinite(values)]
    low, high = (0.0, 1.0) if not len(finite) else (np.percentile(finite, [0.5, 99.5]))
    if shortwave:
        low = 0.0
    norm = Normalize(vmin=low, vmax=max(high, low + 1.0))
    cmap = colormaps[colour_map]
    rgba = np.empty(values.shape + (4,), dtype=np.uint8)
    for first in range(0, len(values), ROWS_COLOURED_AT_ONCE):  # the colour mapping's temporaries stay small
        rows = slice(first, first + ROWS_COLOURED_AT_ONCE)
        rgba[rows] = _coloured(values[rows], present[rows], norm, cmap)
    figure, axes = _canvas(grid, axis, f"{caption} (W/m²), {grid.dates()[0]} to {grid.dates()[-1]}")
    _image(axes, grid, rgba)
    handles = [Patch(color=VALUE_MISSING, label="value missing"), Patch(facecolor=NO_RECORD, edgecolor="0.6",
                                                                        label="no record")]
    if shortwave and _sun_lines(axes, grid, overview.zenith):
        handles.insert(0, Line2D([], [], color=SUN_LINE["colors"], label=SUN_LABEL))
    bar_axes = figure.add_axes([(LEFT + DATA_WIDTH + 14) / figure.bbox.width, BOTTOM / figure.bbox.height,
                                14 / figure.bbox.width, axes.get_position().height])
    figure.colorbar(ScalarMappable(norm, cmap), cax=bar_axes, extend="both").set_label(f"{title} (W/m²)")
    _legend(figure, handles, BAR_SPACE)
    save(figure, path)
    return figure


def _coloured(values, present, norm, cmap):
    rgba = cmap(norm(np.nan_to_num(values)), bytes=True)
    rgba[present & ~np.isfinite(values)] = rgba_bytes(VALUE_MISSING)
    rgba[~present] = rgba_bytes(NO_RECORD)
    return rgba


def draw_flags(overview, axis, path):
    """Each record's worst flag, one colour per kind of test, with the count of records of each kind."""
    grid = overview.grid
    colours = rgba_bytes(list(CATEGORY_COLOURS) + [NO_RECORD])
    figure, axes = _canvas(grid, axis, f"Worst flag of each record, {grid.dates()[0]} to {grid.dates()[-1]}")
    _image(axes, grid, colours[overview.worst])  # -1 picks the last colour: no record
    total, counts = max(1, overview.records), overview.category_counts
    handles = [Patch(color=colour, label=f"{name}\n  {count:,} records ({percent(count, total)})")
               for name, colour, count in reversed(list(zip(CATEGORY_NAMES, CATEGORY_COLOURS, counts)))]
    handles.append(Patch(facecolor=NO_RECORD, edgecolor="0.6", label="no record"))
    if _sun_lines(axes, grid, overview.zenith):
        handles.append(Line2D([], [], color=SUN_LINE["colors"], label=SUN_LABEL))
    _legend(figure, handles, 20)
    save(figure, path)
    return figure

