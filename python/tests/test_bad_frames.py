"""A frame skyflag.qc cannot test is refused with a ValueError naming the column or the first bad row."""

import numpy as np
import pandas as pd
import pytest

import skyflag

SETTINGS = skyflag.Settings.for_site(40.0, -105.0, 1600)


def frame(times=("2020-06-01 12:00", "2020-06-01 12:01", "2020-06-01 12:02"), **columns):
    index = pd.DatetimeIndex(times) if times is not None else pd.RangeIndex(3)
    return pd.DataFrame(columns or {"ghi": [800.0, 801.0, np.nan]}, index=index)


@pytest.mark.parametrize("bad, message", [
    (frame(times=None), "RangeIndex, not a DatetimeIndex"),
    (frame(times=("2020-06-01 12:00", "2020-06-01 12:01", "2020-06-01 12:01")), "row 2 .*not later than the row"),
    (frame(times=("2020-06-01 12:00", "2020-06-01 11:59", "2020-06-01 12:05")), "row 1 .*not later than the row"),
    (frame(times=("2020-06-01 12:00", "2020-06-01 12:00:30", "2020-06-01 12:05")), "row 1 .*whole minute"),
    (frame(times=("1899-12-31 12:00", "2020-06-01 12:00", "2020-06-01 12:05")), "row 0 .*1900 to 2099"),
    (frame(ghi=["800", "801", "x"]), "column 'ghi' holds object values"),
    (frame(ghi=[1.0, 2.0, 3.0], wind_speed=[1.0, 2.0, 3.0]), "column 'wind_speed' is not a quantity"),
    (frame(ghi=[1.0, 2.0, 3.0], GSW=[1.0, 2.0, 3.0]), "columns 'ghi' and 'GSW' are both GSW"),
])
def test_bad_frame_is_refused(bad, message):
    with pytest.raises(ValueError, match=message):
        skyflag.qc(bad, SETTINGS)


def test_time_zones_are_converted_and_naive_times_are_utc():
    naive = frame()
    aware = naive.tz_localize("UTC").tz_convert("America/Denver")
    result = skyflag.qc(aware, SETTINGS)
    assert result.index.equals(aware.index)
    pd.testing.assert_frame_equal(result.set_axis(naive.index), skyflag.qc(naive, SETTINGS))
