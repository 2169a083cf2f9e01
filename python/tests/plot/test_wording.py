"""Numbers written for people: a share never rounds a part up to the whole or down to none."""

import pytest

from skyflag.plot.wording import percent


@pytest.mark.parametrize("part, whole, text", [
    (2876, 2876, "100%"), (2875, 2876, ">99.9%"), (1437, 1440, "99.8%"), (720, 1440, "50%"), (12, 1440, "0.833%"),
    (1, 2876, "<0.1%"), (0, 2876, "0%"), (0, 0, "0%"),
])
def test_a_share_as_a_percentage(part, whole, text):
    assert percent(part, whole) == text
