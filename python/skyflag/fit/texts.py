"""The figures of a fit as the console table, the fit page and the configuration's notes show them."""

import math

from .separation import FALSE_ALARM_TARGET


def share_text(value, width=0):
    """A share of the records, in percent with three decimals (small shares matter), or "-"."""
    return ("-" if value is None or not math.isfinite(value) else f"{100 * value:.3f}%").rjust(width)


def percent_text(value, width=0):
    """A share among flagged or suspect records, in percent with one decimal, or "-"."""
    return ("-" if value is None or not math.isfinite(value) else f"{100 * value:.1f}%").rjust(width)


def caught_text(fit):
    """The share of the suspect records caught: with the generic value, then (when fitted) with the fitted one."""
    if not math.isfinite(fit.suspect_caught):
        return "-"
    if fit.new is None:
        return percent_text(fit.suspect_caught)
    return f"{percent_text(fit.suspect_caught_generic)} -> {percent_text(fit.suspect_caught)}"


def note_text(fit):
    """Why the row keeps its value, and how many good records the generic value flags where that is many."""
    note = fit.reason
    if fit.new is None and fit.generic_flagged and fit.generic_false_alarms > FALSE_ALARM_TARGET:
        note += (f"; the generic value flags {fit.generic_flagged} records, {100 * fit.generic_false_alarms:.0f} % "
                 f"of them good by the evidence")
    return note
