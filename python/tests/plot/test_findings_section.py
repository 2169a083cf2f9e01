"""The findings in the report: the table that opens the index and what a day page shows of them."""

import re

import pandas as pd

from skyflag.plot.findings_section import day_spans, findings_of_day, findings_section, shown_findings
from skyflag.plot.time_axis import solar_axis


def findings(*rows):
    """A ranked findings frame of (first, last, quantity, severity, cause, day) rows."""
    table = pd.DataFrame([dict(first=pd.Timestamp(first, tz="UTC"), last=pd.Timestamp(last, tz="UTC"),
                               quantity=quantity, tests="t", codes="c", minutes=9, sun="day", severity=severity,
                               cause=cause, evidence="e", page="", family="", second_cause="", day=day, verdict="",
                               verdict_cause="", verdict_note="")
                          for first, last, quantity, severity, cause, day in rows])
    return table


QIQIHAR = solar_axis(124.485, True)  # UTC + 8 h 18 min
RANKED = findings(("2024-05-09 23:12", "2024-05-10 02:38", "DIR", 5, "tracker", "2024-05-10"),
                  ("2024-05-08 08:39", "2024-05-08 11:40", "LWdn", 5, "unknown", "2024-05-08"),
                  ("2024-01-01 12:00", "2024-01-31 20:00", "GSW", 1, "night-offset", "2024-01-02"))


def test_the_faults_lead_the_table_and_the_night_offsets_are_grouped_at_the_end():
    shown = shown_findings(RANKED, QIQIHAR)
    html = "".join(findings_section(shown, drawn={20240510, 20240102}))
    tables = re.findall(r'<table class="findings">.*?</table>', html)
    assert html.index(tables[0]) < html.index("<h3>Night offsets (1)</h3>") < html.index(tables[1])
    assert re.findall(r"<tr class=\"severity\d\"><td>(\d)</td>", tables[0]) == ["1", "2"]
    assert '<a href="day-20240510.html#finding-1">2024-05-09 23:12<br>to 2024-05-10 02:38</a>' in tables[0]
    assert 'title="no day page: skyflag-plot --days 20240508 draws it"' in tables[0]  # a day not drawn
    assert '<a href="day-20240102.html#finding-3">' in tables[1]


def test_a_day_shows_its_episodes_on_its_own_time_axis_and_lists_a_month_long_finding_unshaded():
    shown = shown_findings(RANKED, QIQIHAR)
    on_the_day = findings_of_day(shown, 20240510)  # 23:12 UTC is 07:30 of local mean solar time
    assert [f.rank for f in on_the_day] == [1]
    assert day_spans(on_the_day, 20240510) == [[7.5, round(10 + 57 / 60, 4), "#1 DIR tracker", 0]]
    offsets = findings_of_day(shown, 20240102)
    assert [f.rank for f in offsets] == [3] and day_spans(offsets, 20240102) == []


def test_the_labels_of_neighbouring_episodes_go_to_rows_apart():
    shown = shown_findings(findings(*((f"2024-05-10 {hhmm}", f"2024-05-10 {hhmm}", "GSW", 2, "spike", "2024-05-10")
                                      for hhmm in ("03:00", "03:30", "04:00", "06:00"))), QIQIHAR)
    assert [span[3] for span in day_spans(shown, 20240510)] == [0, 1, 2, 0]
