"""Daily flag rates per test: for each day of the report's time axis and each flag qc1 .. qc19, the share of the
day's tested records (flag 0 or above) whose flag reports a failure (above 0), shown as one block of coloured cells
per month."""

import calendar
from dataclasses import dataclass

import numpy as np

from .flags import FLAG_SUBJECTS, TEST_FLAGS, Worst
from .html_page import escape, href

# Upper bounds of the colour classes r1 .. r4 (r0: no failure, r5: above the last bound).
RATE_BOUNDS = (0.001, 0.01, 0.05, 0.2)
RATE_KEY = ("none", "up to 0.1%", "up to 1%", "up to 5%", "up to 20%", "over 20%")


@dataclass
class DailyRates:
    days: np.ndarray  # yyyymmdd of each day with records, ascending
    failed: np.ndarray  # days x tests: records whose flag reports a failure
    tested: np.ndarray  # days x tests: records whose flag is 0 or above
    flagged: np.ndarray  # per day: the records whose worst flag is a failure

    def months(self):
        return sorted({(d // 10000, d // 100 % 100) for d in self.days.tolist()})

    @staticmethod
    def joined(parts):
        """The rates of consecutive parts of a run; a day in two parts (a day of the time axis whose records lie in
        two months of the Time column) is counted once, with the records of both."""
        days, which = np.unique(np.concatenate([p.days for p in parts]), return_inverse=True)

        def summed(values):
            return np.stack([np.bincount(which, weights=column, minlength=len(days)) for column in values.T], axis=1)
        return DailyRates(days, summed(np.vstack([p.failed for p in parts])),
                          summed(np.vstack([p.tested for p in parts])),
                          summed(np.concatenate([p.flagged for p in parts])[:, np.newaxis])[:, 0])


def daily_rates(table, dates, worst):
    """The rates of the records of table on their days dates (yyyymmdd of the time axis, NaN for a record that has
    none), worst: the category of each record's worst flag."""
    placed = np.isfinite(dates)
    days, which = np.unique(dates[placed].astype(np.int64), return_inverse=True)
    failed = np.zeros((len(days), len(TEST_FLAGS)))
    tested = np.zeros_like(failed)
    for i, flag in enumerate(TEST_FLAGS):
        codes = table[flag][placed]
        failed[:, i] = np.bincount(which, weights=codes > 0, minlength=len(days))
        tested[:, i] = np.bincount(which, weights=codes >= 0, minlength=len(days))
    flagged = np.bincount(which, weights=worst[placed] > Worst.PASSED, minlength=len(days))
    return DailyRates(days, failed, tested, flagged)


def _cell(flag, date, failed, tested):
    if tested == 0:
        return f'<td class="na" title="{escape(flag)} on {date}: not tested"></td>'
    rate = failed / tested
    level = 0 if failed == 0 else 1 + int(np.searchsorted(RATE_BOUNDS, rate))
    return (f'<td class="r{level}" title="{escape(flag)} {escape(FLAG_SUBJECTS[flag])}, {date}: '
            f'{failed:.0f} of {tested:.0f} records ({100 * rate:.3g}%)"></td>')


def month_block(rates, year, month, month_page, day_pages):
    """The table of one month: a column per calendar day, a row per test. The caption links to month_page; a day
    number links to its page in day_pages (yyyymmdd -> file name) when it has one."""
    index = {d: i for i, d in enumerate(rates.days.tolist())}
    numbers = [year * 10000 + month * 100 + day for day in range(1, calendar.monthrange(year, month)[1] + 1)]
    head = "".join(
        f'<th><a href="{href(day_pages[n])}" title="full plots of {n}">{n % 100}</a></th>' if n in day_pages
        else f"<th>{n % 100}</th>" for n in numbers)
    rows = []
    for t, flag in enumerate(TEST_FLAGS):
        cells = "".join(_cell(flag, n, rates.failed[index[n], t], rates.tested[index[n], t]) if n in index
                        else "<td></td>" for n in numbers)
        rows.append(f'<tr><th class="test" title="{escape(FLAG_SUBJECTS[flag])}">{flag}</th>{cells}</tr>')
    caption = f'<a href="{href(month_page)}">{calendar.month_name[month]} {year}</a>'
    return f'<table class="rates"><caption>{caption}</caption><tr><th></th>{head}</tr>' + "".join(rows) + "</table>"


def rates_key(links):
    """The colour key of the blocks, with how to read them; links: what their links open."""
    key = "".join(f'<span class="keyitem"><span class="key {kind}"></span>{escape(text)}</span>'
                  for kind, text in [*((f"r{i}", t) for i, t in enumerate(RATE_KEY)), ("na", "not tested")])
    return (f'<p class="note">Share of the day\'s tested records that each test flagged:{key}. Hover over a cell '
            f"for the counts, over a test for its subject; {links}.</p>")


def rates_section(rates, month_pages, day_pages):
    """Every month's block, with the colour key. month_pages: (year, month) -> file name."""
    blocks = [month_block(rates, y, m, month_pages[(y, m)], day_pages) for y, m in rates.months()]
    return (rates_key("a month's name opens its page, an underlined day its full plots") + '<div class="months">'
            + "".join(blocks) + "</div>")

