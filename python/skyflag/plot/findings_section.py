"""The findings of a run in its report: the table that opens the index, in the findings' ranked order (the daytime
faults of the strongest tests first, the night offsets grouped at the end), each row leading to the day page that
shows it; on a day page, the findings of the day, their episodes shaded on its chart and its printed plots."""

from dataclasses import dataclass

from ..run.dates import to_date
from .html_page import escape, href

NIGHT_OFFSET = "night-offset"
OPEN_ROWS = 25  # rows of the table shown open; the others are folded away
LABEL_HOURS = 1.3  # hours of a whole day's chart a rank label takes
MARKED_DAYS = 2  # a finding over more days (a night offset over a month, a pattern over weeks) is listed, not shaded


@dataclass(frozen=True)
class Shown:
    """A finding as the report shows it."""
    rank: int  # its place in the ranked findings, from 1
    row: dict  # the finding's columns
    day: int  # yyyymmdd of the day page that shows it, on the report's time axis
    first: tuple  # (yyyymmdd, hours) of its first minute on the time axis
    last: tuple  # (yyyymmdd, hours) of its last minute

    @property
    def anchor(self):
        return f"finding-{self.rank}"

    @property
    def marked(self):
        return _day_count(self.first[0], self.last[0]) <= MARKED_DAYS

    def span_on(self, date):
        """(from, to) hours of the finding on a day of the time axis, None when it does not touch the day."""
        if not self.first[0] <= date <= self.last[0]:
            return None
        return (self.first[1] if self.first[0] == date else 0.0,
                self.last[1] + 1 / 60 if self.last[0] == date else 24.0)

    def label(self):
        return f"#{self.rank} {self.row['quantity']} {self.row['cause']}"


def _day_count(first, last):
    return (to_date(last) - to_date(first)).days + 1


def shown_findings(findings, axis):
    """The findings (a DataFrame in ranked order, as the findings give them) as Shown, on the TimeAxis axis: a
    finding's page is the day its column day names (a day of local mean solar time, chosen by the findings to show
    it) when the report counts those days, else the day of its first minute."""
    if not len(findings):
        return []
    firsts = axis.place_moments(findings["first"].dt.tz_convert(None).to_numpy())
    lasts = axis.place_moments(findings["last"].dt.tz_convert(None).to_numpy())
    if axis.shifted and "day" in findings:
        days = [int(str(d).replace("-", "")) for d in findings["day"]]
    else:
        days = firsts[0].tolist()
    return [Shown(rank + 1, row, days[rank], (int(firsts[0][rank]), float(firsts[1][rank])),
                  (int(lasts[0][rank]), float(lasts[1][rank])))
            for rank, row in enumerate(findings.to_dict("records"))]


def top_days(shown, limit):
    """The days of the top findings, in their order, at most limit days: (days, the number of findings they show)."""
    days = []
    for count, finding in enumerate(shown):
        if finding.day not in days:
            if len(days) == limit:
                return days, count
            days.append(finding.day)
    return days, len(shown)


def _minutes(count):
    return f"{count:,} minute{'' if count == 1 else 's'}"


def _moment(timestamp):
    return f"{timestamp:%Y-%m-%d %H:%M}"


def _verdict(row):
    verdict = row.get("verdict") or ""
    if not verdict:
        return ""
    cause = f" ({row['verdict_cause']})" if row.get("verdict_cause") else ""
    note = f": {row['verdict_note']}" if row.get("verdict_note") else ""
    return f"{verdict}{cause}{note}"


def _cause(row):
    second = f", or {row['second_cause']}" if row.get("second_cause") else ""
    return f"{row['cause']}{second}"


def _row(finding, drawn):
    row = finding.row
    when = f"{escape(_moment(row['first']))}<br>to {escape(_moment(row['last']))}"
    page = f"day-{finding.day}.html"
    when = (f'<a href="{href(page)}#{finding.anchor}">{when}</a>' if finding.day in drawn else
            f'<span title="no day page: skyflag-plot --days {finding.day} draws it">{when}</span>')
    cells = [("", str(finding.rank)), ("", str(row["severity"])), (' class="when"', when),
             ("", escape(row["quantity"])), (' class="words"', escape(row["tests"])), ("", f"{row['minutes']:,}"),
             ("", escape(row["sun"])), ("", escape(_cause(row))), (' class="words"', escape(row["evidence"])),
             ("", escape(_verdict(row)))]
    return (f'<tr class="severity{row["severity"]}">' + "".join(f"<td{kind}>{c}</td>" for kind, c in cells)
            + "</tr>")


HEAD = ("rank", "severity", "first to last (UTC)", "quantity", "tests", "minutes", "sun", "cause", "evidence",
        "verdict")


def _table(rows):
    head = "".join(f"<th>{escape(h)}</th>" for h in HEAD)
    return f'<div class="table"><table class="findings"><tr>{head}</tr>' + "".join(rows) + "</table></div>"


def findings_section(shown, drawn):
    """The HTML of the findings for the index: shown, the Shown findings (None when they could not be made);
    drawn: the days with a day page."""
    parts = ["<h2>Findings</h2>"]
    if shown is None:
        return parts + ['<p class="note">No findings: they are made from the outputs of a working directory\'s '
                        "last run (skyflag-plot DIR, or in the working directory), and could not be made here (see "
                        "standard error).</p>"]
    if not shown:
        return parts + ["<p>No findings: no test flagged an episode and no outage was found.</p>"]
    faults = [f for f in shown if f.row["cause"] != NIGHT_OFFSET]
    offsets = [f for f in shown if f.row["cause"] == NIGHT_OFFSET]
    parts.append('<p class="note">What went wrong at the station, when, and most likely why: the episodes of the '
                 "flags, ranked by severity (5, a daytime fault of a physically possible limit, a comparison test or "
                 "the tracker, down to 1, a night offset), each with the evidence that chose its cause. A time "
                 "leads to the day page where the episode is shaded. Verdicts come from the review file "
                 "findings-review.csv of the working directory.</p>")
    rows = [_row(f, drawn) for f in faults]
    if rows:
        parts.append(_table(rows[:OPEN_ROWS]))
        if len(rows) > OPEN_ROWS:
            parts.append(f"<details><summary>The other {len(rows) - OPEN_ROWS} findings</summary>"
                         f"{_table(rows[OPEN_ROWS:])}</details>")
    if offsets:
        parts += [f"<h3>Night offsets ({len(offsets)})</h3>",
                  '<p class="note">Shortwave slightly below zero at night, the thermal offset of a pyranometer: one '
                  "finding per quantity and month.</p>", _table([_row(f, drawn) for f in offsets])]
    return parts


def findings_of_day(shown, date):
    """The findings a day page shows: those whose page it is, and those that touch the day and are shaded."""
    return [f for f in shown if f.day == date or (f.marked and f.span_on(date) is not None)]


def day_list(findings, date):
    """The HTML list of a day's findings, each with the anchor the index links to."""
    if not findings:
        return ""
    items = []
    for finding in findings:
        row = finding.row
        shaded = " (shaded below)" if finding.marked and finding.span_on(date) else ""
        verdict = _verdict(row)
        tests = f"{escape(row['tests'])}; " if row["tests"] else ""
        items.append(f'<li id="{finding.anchor}"><b>#{finding.rank}</b> {escape(row["quantity"])}, '
                     f"{escape(_moment(row['first']))} to {escape(_moment(row['last']))} UTC{shaded}: "
                     f"{tests}{_minutes(row['minutes'])}, {escape(row['sun'])}; cause "
                     f"<b>{escape(_cause(row))}</b>: {escape(row['evidence'])}"
                     + (f"; verdict: {escape(verdict)}" if verdict else "") + "</li>")
    return "<h2>Findings on this day</h2><ul class=\"findings\">" + "".join(items) + "</ul>"


def day_spans(findings, date):
    """[from, to, label, row] of each shaded finding on a day of the time axis, for its chart and plots: the labels
    of neighbouring episodes go to different rows, so that they can be read apart in the whole day."""
    spans = sorted((span + (finding.label(),) for finding in findings if finding.marked
                    for span in [finding.span_on(date)] if span), key=lambda s: s[0])
    ends = []  # per row: the hour its last label reaches
    placed = []
    for start, end, label in spans:
        row = next((r for r, reach in enumerate(ends) if reach <= start), len(ends))
        ends[row:row + 1] = [start + LABEL_HOURS]
        placed.append([round(start, 4), round(end, 4), label, row])
    return placed
