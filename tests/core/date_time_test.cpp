/*
 * Checks how raw columns become a packed yyyymmdd date and hhmm time. A table row holds the layout
 * numbers, the columns and the expected outcome; layout() turns the numbers into Settings, then
 * decode_date and decode_time fill the same record. That order matters, because a time of 24:00 or
 * later moves the date already stored. Separate tests cover shared columns, extreme values,
 * invalid layouts, the order of records and day-of-year conversion.
 */
#include "core/date_time.h"

#include <gtest/gtest.h>

#include "core/calendar.h"

namespace skyflag {
namespace {

// Date is the value expected after both steps, so 20111231 with time 2400 expects 20120101. Where
// dateOutcome is not Accepted the time is not decoded, and timeOutcome and Time of that row have
// no effect.
struct Decoding {
    int32_t dattyp, timtyp;
    std::array<int32_t, 3> integers;  // IX(1..3)
    double real;                      // X(1)
    Decoded dateOutcome, timeOutcome;
    int32_t Date, Time;
};

// GoogleTest finds this by argument-dependent lookup and shows the row in failure messages instead
// of its raw bytes.
void PrintTo(const Decoding& c, std::ostream* os) {
    *os << "dattyp " << c.dattyp << " timtyp " << c.timtyp << " [" << c.integers[0] << ' ' << c.integers[1] << ' '
        << c.integers[2] << "] " << c.real;
}

Settings layout(int32_t dattyp, int32_t timtyp) {
    Settings s;
    s.dattyp = dattyp;
    s.timtyp = timtyp;
    s.d1 = 1, s.d2 = 2, s.d3 = 3;  // date columns; the real date is X(1)
    s.t1 = timtyp == 1 ? 2 : 3;    // hour and minute in IX(2), IX(3) for timtyp 1
    s.t2 = 3;
    return s;
}

class DateAndTime : public ::testing::TestWithParam<Decoding> {};

TEST_P(DateAndTime, DecodeToDateAndTime) {
    const Decoding& c = GetParam();
    const Settings s = layout(c.dattyp, c.timtyp);
    LineSet ls;
    for (int i = 0; i < 3; ++i) ls.IX[i + 1] = c.integers[i];
    ls.X[1] = c.real;
    MeasurementRecord r;
    ASSERT_EQ(decode_date(s, ls, r), c.dateOutcome);
    if (c.dateOutcome == Decoded::Accepted) {
        EXPECT_EQ(decode_time(s, ls, r), c.timeOutcome);
        EXPECT_EQ(r.Time, c.Time);
    }
    // Checked for rejected dates too, since they stay in the record: 18991231 is kept as it is,
    // and a real of 3e12 is stored as INT32_MAX.
    EXPECT_EQ(r.Date, c.Date);
}

constexpr auto A = Decoded::Accepted;
constexpr auto R = Decoded::OutOfRange;

// The carry to the next day happens once: 4900 becomes 2500 on the next date, still past the
// bound, so the time is OutOfRange although the date has moved. Day 60 of 2012 is 29 February (31
// + 29); in 2011 it is 1 March, which 1440 minutes carry on to 2 March.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DateAndTime,
    ::testing::Values(
        Decoding{0, 0, {20120229, 0, 2359}, 0, A, A, 20120229, 2359},
        Decoding{0, 0, {18991231, 0, 0}, 0, R, A, 18991231, 0},
        Decoding{0, 0, {21000001, 0, 0}, 0, R, A, 21000001, 0},
        Decoding{0, 0, {20120315, 0, 2400}, 0, A, A, 20120316, 0},
        Decoding{0, 0, {20120315, 0, 2500}, 0, A, A, 20120316, 100},
        Decoding{0, 0, {20120315, 0, 4900}, 0, A, R, 20120316, 2500},  // one step only
        Decoding{0, 0, {20120315, 0, 1275}, 0, A, A, 20120315, 1275},  // minutes are not validated
        Decoding{0, 0, {20120315, 0, -1}, 0, A, R, 20120315, -1},
        Decoding{0, 0, {20111231, 0, 2400}, 0, A, A, 20120101, 0},
        Decoding{0, 0, {20120228, 0, 2400}, 0, A, A, 20120229, 0},
        Decoding{0, 0, {19000228, 0, 2400}, 0, A, A, 19000301, 0},     // 1900 is no leap year
        Decoding{0, 0, {20000228, 0, 2400}, 0, A, A, 20000229, 0},     // 2000 is one
        Decoding{3, 2, {2012060, 0, 1439}, 0, A, A, 20120229, 2359},
        Decoding{3, 2, {2011060, 0, 1440}, 0, A, A, 20110302, 0},
        Decoding{3, 2, {2011366, 0, 0}, 0, A, A, 20111301, 0},         // day 366 of 2011 is month 13
        Decoding{3, 2, {2011366, 0, 1440}, 0, A, A, 20111302, 0},      // month 13 is 31 days long
        Decoding{3, 4, {2012000, 0, 123456}, 0, A, A, 20120100, 1234},
        Decoding{3, 4, {2012001, 0, 240000}, 0, A, A, 20120102, 0},
        Decoding{2, 3, {0, 0, 0}, 20120315.1230, A, A, 20120315, 1230},
        Decoding{2, 3, {0, 0, 0}, 20120315.2400, A, A, 20120316, 0},
        Decoding{2, 3, {0, 0, 0}, 20120315.0061, A, A, 20120315, 101},
        Decoding{2, 3, {0, 0, 0}, 3e12, R, A, INT32_MAX, 0},           // whole part beyond 32 bits
        Decoding{2, 3, {0, 0, 0}, -3e12, R, A, INT32_MIN, 0}));

TEST(DateAndTime, SplitHourAndMinuteColumns) {
    const Settings s = layout(1, 1);
    LineSet ls;
    ls.IX[1] = 2012, ls.IX[2] = 12, ls.IX[3] = 31;  // year, month, day; hour 12 in IX(2), minute 31 in IX(3)
    MeasurementRecord r;
    ASSERT_EQ(decode_date(s, ls, r), Decoded::Accepted);
    ASSERT_EQ(decode_time(s, ls, r), Decoded::Accepted);
    EXPECT_EQ(r.Time, 1231);
    EXPECT_EQ(r.hr, 12);
    EXPECT_EQ(r.minit, 31);
}

// An hour of INT32_MAX times 100 does not fit in 32 bits, and signed overflow is undefined in C++;
// such input must still end as OutOfRange.
TEST(DateAndTime, GarbageTimesWrapInsteadOfOverflowing) {
    Settings s = layout(0, 1);
    LineSet ls;
    ls.IX[1] = 20120315;
    ls.IX[2] = INT32_MAX;  // hour
    ls.IX[3] = INT32_MAX;  // minute
    MeasurementRecord r;
    ASSERT_EQ(decode_date(s, ls, r), Decoded::Accepted);
    EXPECT_EQ(decode_time(s, ls, r), Decoded::OutOfRange);
    s = layout(0, 2);
    ls.IX[3] = INT32_MIN;
    EXPECT_EQ(decode_time(s, ls, r), Decoded::OutOfRange);
}

TEST(DateAndTime, LayoutsOutsideZeroToFourAreInvalid) {
    LineSet ls;
    MeasurementRecord r;
    // Set beforehand so that a write would show: an invalid layout leaves Date alone, whereas a
    // date out of range is stored.
    r.Date = 20120315;
    EXPECT_EQ(decode_date(layout(5, 0), ls, r), Decoded::InvalidLayout);
    EXPECT_EQ(r.Date, 20120315) << "the previous record's date stays for the diagnostic";
    EXPECT_EQ(decode_time(layout(0, -1), ls, r), Decoded::InvalidLayout);
}

TEST(DateAndTime, OrderCheckDropsRecordsNotLaterThanTheLastAccepted) {
    RecordClock clock;
    MeasurementRecord r;
    auto accept = [&](int32_t date, int32_t time) {
        r.Date = date;
        r.Time = time;
        return accept_in_order(r, clock);
    };
    EXPECT_TRUE(accept(20120315, 1200));
    EXPECT_FALSE(accept(20120315, 1200));
    EXPECT_FALSE(accept(20120315, 1159));
    EXPECT_TRUE(accept(20120315, 1201));
    // Times are compared within one date, so 0 passes here after 1201, and the clock moves back to
    // the earlier date.
    EXPECT_TRUE(accept(20120314, 0)) << "an earlier date is accepted";
    EXPECT_EQ(clock.lastDate, 20120314);
}

TEST(DayOfYear, ConversionAndLeapYears) {
    EXPECT_EQ(date_from_day_of_year(2012, 60), 20120229);
    EXPECT_EQ(date_from_day_of_year(2011, 60), 20110301);
    EXPECT_EQ(date_from_day_of_year(2012, 0), 20120100);
    // The twelve months of 2011 use up 365 days, which leaves day 1 of a month 13; the conversion
    // does not reject it.
    EXPECT_EQ(date_from_day_of_year(2011, 366), 20111301);
    EXPECT_EQ(date_from_day_of_year(2012, 366), 20121231);
    EXPECT_EQ(february_length(1900), 28);
    EXPECT_EQ(february_length(2000), 29);
    EXPECT_EQ(february_length(2100), 28);
    EXPECT_EQ(february_length(2016), 29);
    EXPECT_EQ(february_length(2015), 28);
}

}  // namespace
}  // namespace skyflag
