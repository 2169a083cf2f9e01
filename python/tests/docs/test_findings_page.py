"""The review file that the findings page shows is one that the findings read as it is written."""

import re

from conftest import SOURCE


def test_the_review_file_shown_is_read_as_written(tmp_path):
    from skyflag.findings import read_review
    page = (SOURCE / "docs" / "findings.md").read_text()
    shown = re.search(r"\n\n((?:    .*\n)+)", page[page.index("findings-review.csv"):]).group(1)
    assert shown.startswith("    first,last,quantity,verdict,cause,note"), shown
    review = tmp_path / "findings-review.csv"
    review.write_text("".join(line[4:] + "\n" for line in shown.splitlines()))
    rows = [line for line in shown.splitlines()[1:] if not line.lstrip().startswith("#")]
    verdicts = read_review(str(review))
    assert len(verdicts) == len(rows) == 2
    assert [v.verdict for v in verdicts] == ["confirmed", "false-alarm"]
    assert verdicts[1].note == "the offsets of the winter, known"
