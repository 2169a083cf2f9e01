"""Which days get full plots: by default the days of the top findings (or, without findings, the days with the most
flagged records), or all, none, the days with flagged records, or dates given by the user."""

import re
from dataclasses import dataclass

from ..run.dates import to_date, to_number

DEFAULT_DAY_LIMIT = 31  # without --days, the full plots of at most this many days are drawn
KEYWORDS = ("all", "flagged", "none")


@dataclass(frozen=True)
class DaySelection:
    kind: str  # "default", "all", "flagged", "none" or "dates"
    dates: frozenset = frozenset()  # yyyymmdd numbers, for "dates"


DATE = r"\d{8}|\d{4}-\d{2}-\d{2}"
ITEM = re.compile(rf"({DATE})(?:-({DATE}))?")


def parse_days(text):
    """The --days argument: a keyword, or dates (yyyymmdd or yyyy-mm-dd) and ranges of them (first-last) separated
    by commas. Raises ValueError with a message for anything else."""
    if text in KEYWORDS:
        return DaySelection(text)
    dates = set()
    for item in text.split(","):
        match = ITEM.fullmatch(item.strip())
        first, last = match.groups() if match else (item.strip(), None)
        start, end = _date(first), _date(last or first)
        if end < start:
            raise ValueError(f"the range {item.strip()} ends before it starts")
        dates.update(to_number(start.fromordinal(o)) for o in range(start.toordinal(), end.toordinal() + 1))
    return DaySelection("dates", frozenset(dates))


def _date(text):
    digits = text.replace("-", "") if re.fullmatch(DATE, text) else ""
    day = to_date(digits) if digits else None
    if day is None:
        raise ValueError(f"{text!r} is not a date of the form yyyymmdd or yyyy-mm-dd; use all, flagged, none, or "
                         "dates and ranges such as 20160105,2016-01-10-2016-01-15")
    return day


@dataclass(frozen=True)
class ChosenDays:
    dates: tuple  # yyyymmdd, ascending
    note: str  # what was chosen and how to choose otherwise, for the report
    unknown: tuple = ()  # requested dates without records


def _count(number, noun):
    return f"{number} {noun}{'' if number == 1 else 's'}"


def choose_days(selection, flagged, top=None):
    """The days to draw in full. flagged: yyyymmdd -> number of flagged records, for every day with records; top:
    (days, the findings they show, all findings) of the top findings, None without findings: by default their days
    are drawn (when they are all drawn, the days with the most flagged records fill the rest of the default's days),
    else the days with the most flagged records."""
    days = sorted(flagged)
    with_flags = [d for d in days if flagged[d]]
    hint = "skyflag-plot --days all|flagged|none|DATES chooses others."
    if selection.kind == "all":
        return ChosenDays(tuple(days), f"Full plots of every day ({len(days)}).")
    if selection.kind == "none":
        return ChosenDays((), f"No full day plots were asked for. {hint}")
    if selection.kind == "flagged":
        return ChosenDays(tuple(with_flags), f"Full plots of every day with flagged records ({len(with_flags)}).")
    if selection.kind == "dates":
        chosen = tuple(d for d in days if d in selection.dates)
        unknown = tuple(sorted(selection.dates - set(days)))
        return ChosenDays(chosen, f"Full plots of the {len(chosen)} days asked for. {hint}", unknown)
    most_flagged = sorted(with_flags, key=lambda d: -flagged[d])
    if top is not None and top[2]:
        chosen, count, total = top
        chosen = [d for d in chosen if d in flagged]
        note = f"Full plots of the days of the top {count} of {_count(total, 'finding')}: {_count(len(chosen), 'day')}"
        if count == total:  # every finding's day drawn: the days with the most flags fill the rest
            more = [d for d in most_flagged if d not in chosen][:DEFAULT_DAY_LIMIT - len(chosen)]
            chosen += more
            note += f", and {_count(len(more), 'day')} with the most flagged records besides" if more else ""
        return ChosenDays(tuple(sorted(chosen)), note + f" (by default at most {DEFAULT_DAY_LIMIT}, to keep the "
                                                        "report small). " + hint)
    worst = sorted(most_flagged[:DEFAULT_DAY_LIMIT])
    if len(worst) < len(with_flags):
        return ChosenDays(tuple(worst), f"Full plots of the {len(worst)} days with the most flagged records, of "
                                        f"{len(with_flags)} days with flags (the default keeps the report small). "
                                        + hint)
    return ChosenDays(tuple(worst), f"Full plots of every day with flagged records ({len(worst)}). " + hint)
