"""Figures of one day of the report's time axis: the shortwave components and the longwave with the limits they
were tested against."""

from .drawing import clear_drawn, kept_figure, line, limit_lines, mark_flags, new_figure, outside_legend, save, \
    shade_episodes, shade_night
from .palette import QUANTITY_COLOURS as Q, TEMPERATURE_COLOURS as T

SIZE = (13.0, 11.0)  # inches
IRRADIANCE = "irradiance (W/m²)"
TEMPERATURE = "temperature (K)"


def _day_figure(kind, title, axis):
    """The process's figure of the kind (shortwave, longwave) on the TimeAxis axis, kept for every day, with its
    panels emptied and the day's title."""
    figure, panels = kept_figure(("day", kind, axis), lambda: _new_day_figure(axis))
    for axes in panels:
        clear_drawn(axes)
    figure.suptitle(title, fontsize=13)
    return figure, panels


def _new_day_figure(axis):
    figure = new_figure(*SIZE)
    panels = figure.subplots(3, 1, sharex=True)
    figure.subplots_adjust(left=0.07, right=0.68, top=0.94, bottom=0.07 if axis.shifted else 0.06, hspace=0.12)
    hours = range(0, 25, 3)
    panels[-1].set_xlim(0, 24)
    if axis.shifted:  # the Time column's clock under each hour of the axis
        panels[-1].set_xticks(hours, [f"{h}\n{_clock(axis.column_hours(h))}" for h in hours])
        panels[-1].set_xlabel(f"time of day: {axis.name} (h), {axis.column_name} under it")
    else:
        panels[-1].set_xticks(hours)
        panels[-1].set_xlabel(f"time of day: {axis.name} (h)")
    return figure, panels


def _clock(hours):
    minutes = round(hours * 60) % (24 * 60)
    return f"{minutes // 60:02d}:{minutes % 60:02d}"


def _finish(panels, hours, table, titles, episodes):
    for number, (axes, panel_title) in enumerate(zip(panels, titles)):
        shade_night(axes, hours, table["Z"])
        shade_episodes(axes, episodes, label=number == 0)
        axes.set_title(panel_title, fontsize=10, loc="left", y=1.0)  # a fixed place: no search for overlaps
        axes.grid(True, color="0.85", linewidth=0.6)
        outside_legend(axes)


def draw_shortwave(table, hours, date, axis, path, episodes=()):
    """GSW with the component sum, BESW and the clear-sky curve, then DIF and DIR, each with its maxima; hours:
    the records' time of day on the TimeAxis axis."""
    figure, (global_, diffuse, direct) = _day_figure("shortwave", f"Shortwave on {date}", axis)

    line(global_, hours, table["GSW"], color=Q["GSW"], linewidth=2.4, label="GSW global")
    line(global_, hours, table["DIR"] + table["DIF"], color=Q["DIR + DIF"], linewidth=1.0, label="DIR + DIF sum")
    line(global_, hours, table["BESW"], color=Q["BESW"], linestyle="--", linewidth=1.0,
         label="BESW best estimate")
    line(global_, hours, table["ClrSW"], color=Q["ClrSW"], linestyle=(0, (6, 3)), linewidth=1.0,
         label="ClrSW clear sky")
    for level in "PEC":
        limit_lines(global_, hours, table, [f"{level}GSWmax"], level, f"{level}GSWmax")
    mark_flags(global_, hours, [("qc1", table["qc1"], table["GSW"])])

    line(diffuse, hours, table["DIF"], color=Q["DIF"], linewidth=1.2, label="DIF diffuse")
    for level in "PEC":
        limit_lines(diffuse, hours, table, [f"{level}Difmax"], level, f"{level}Difmax")
    line(diffuse, hours, table["RLim"], color=Q["RLim"], linestyle=(0, (1, 2)), linewidth=1.2,
         label="RLim Rayleigh limit")
    mark_flags(diffuse, hours, [("qc2", table["qc2"], table["DIF"])])

    line(direct, hours, table["DIR"], color=Q["DIR"], linewidth=1.2, label="DIR direct (horizontal)")
    for level in "PEC":
        limit_lines(direct, hours, table, [f"{level}Dirmax"], level, f"{level}Dirmax")
    mark_flags(direct, hours, [("qc3", table["qc3"], table["DIR"])])

    for axes in (global_, diffuse, direct):
        axes.set_ylabel(IRRADIANCE)
    _finish((global_, diffuse, direct), hours, table,
            ("Global shortwave GSW, flags qc1", "Diffuse shortwave DIF, flags qc2",
             "Direct shortwave DIR on the horizontal, flags qc3"), episodes)
    save(figure, path)
    return figure


def draw_longwave(table, hours, date, axis, path, episodes=()):
    """LWdn and LWup with their limits from the air temperature, then the temperatures behind them."""
    figure, (down, up, temperatures) = _day_figure("longwave", f"Longwave and temperatures on {date}", axis)

    line(down, hours, table["LWdn"], color=Q["LWdn"], linewidth=1.2, label="LWdn downwelling")
    limit_lines(down, hours, table, ["LWdnTmin", "LWdnTmax"], "E", "LWdnTmin, LWdnTmax from Ta")
    limit_lines(down, hours, table, ["CLdnTmin", "CLdnTmax"], "C", "CLdnTmin, CLdnTmax from Ta")
    mark_flags(down, hours, [("qc5", table["qc5"], table["LWdn"]), ("qc10", table["qc10"], table["LWdn"])])

    line(up, hours, table["LWup"], color=Q["LWup"], linewidth=1.2, label="LWup upwelling")
    limit_lines(up, hours, table, ["LwupTmin", "LwupTmax"], "E", "LwupTmin, LwupTmax from Ta")
    limit_lines(up, hours, table, ["CLupTmin", "CLupTmax"], "C", "CLupTmin, CLupTmax from Ta")
    mark_flags(up, hours, [("qc6", table["qc6"], table["LWup"]), ("qc11", table["qc11"], table["LWup"])])

    line(temperatures, hours, table["Ta"], color=T["Ta"], linewidth=1.4, label="Ta air")
    line(temperatures, hours, table["AvgLWT"], color=T["AvgLWT"], linestyle="--", linewidth=1.2,
         label="AvgLWT mean pyrgeometer")
    for title, style, text in (("LWdTc", "-", "LWdTc case, downward"), ("LWdTd", ":", "LWdTd dome, downward"),
                               ("LWuTc", "-", "LWuTc case, upward"), ("LWuTd", ":", "LWuTd dome, upward")):
        line(temperatures, hours, table[title], color=T[title], linestyle=style, linewidth=0.9, label=text)
    mark_flags(temperatures, hours, [
        (flag, table[flag], table[title])
        for flag, title in (("qc19", "Ta"), ("qc13", "LWdTc"), ("qc14", "LWdTd"), ("qc15", "LWuTc"), ("qc16", "LWuTd"))
    ])

    down.set_ylabel(IRRADIANCE)
    up.set_ylabel(IRRADIANCE)
    temperatures.set_ylabel(TEMPERATURE)
    _finish((down, up, temperatures), hours, table,
            ("Downwelling longwave LWdn, flags qc5 (limits) and qc10 (against Ta)",
             "Upwelling longwave LWup, flags qc6 (limits) and qc11 (against Ta)",
             "Air and pyrgeometer case/dome temperatures, flags qc19 (Ta) and qc13..qc16"), episodes)
    save(figure, path)
    return figure


def has_shortwave(table):
    return any(table.has_values(t) for t in ("GSW", "DIF", "DIR", "BESW"))


def has_longwave(table):
    return any(table.has_values(t) for t in ("LWdn", "LWup", "Ta", "AvgLWT"))

