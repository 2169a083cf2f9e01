// ISO 8601 times of tables: the forms taken, the offsets taken away, and what is not a time.
#include <gtest/gtest.h>

#include "import/time_text.h"

namespace skyflag {
namespace {

// Runs parse_iso_time over a table of texts, each with the UTC minute it stands for or nullptr
// where it must be turned down. One test body serves both lists, so a new form needs only a new
// entry.
struct TimeCase {
    const char* text;
    const char* utc;  // nullptr: not a time
};

// GoogleTest finds this by argument-dependent lookup and names the case by its text; it has to
// stay in the namespace of TimeCase.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << '[' << c.text << ']'; }

class IsoTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(IsoTime, ReadsAsUtcMinute) {
    const auto t = parse_iso_time(GetParam().text);
    if (GetParam().utc == nullptr) {
        // The message is built only if the expectation fails, that is when t holds a time, so an
        // empty t is not dereferenced.
        EXPECT_FALSE(t) << to_text(*t);
    } else {
        ASSERT_TRUE(t);
        EXPECT_EQ(to_text(*t), GetParam().utc);
    }
}

// Offsets are taken away and may carry over a day or year: 00:30+01:00 on 1 January is 23:30 on 31
// December.
INSTANTIATE_TEST_SUITE_P(
    Forms, IsoTime,
    ::testing::Values(TimeCase{"2016-06-01T00:00", "2016-06-01 00:00"}, TimeCase{"2016-06-01 13:45:00", "2016-06-01 13:45"},
                      TimeCase{"2016-06-01T13:45:00.000", "2016-06-01 13:45"}, TimeCase{"2016-06-01T00:00Z", "2016-06-01 00:00"},
                      TimeCase{"2016-01-01T00:30+01:00", "2015-12-31 23:30"}, TimeCase{"2016-02-28T23:00-0130", "2016-02-29 00:30"},
                      TimeCase{"2015-12-31T23:59-05", "2016-01-01 04:59"}, TimeCase{"2000-02-29T12:00", "2000-02-29 12:00"}));

// 1900 was no leap year, while 2000, taken above, was.
INSTANTIATE_TEST_SUITE_P(
    NotTimes, IsoTime,
    ::testing::Values(TimeCase{"2016-02-30T00:00", nullptr}, TimeCase{"1900-02-29T00:00", nullptr},
                      TimeCase{"2016-06-01T24:00", nullptr}, TimeCase{"2016-06-01T12:60", nullptr},
                      TimeCase{"2016-6-1 00:00", nullptr}, TimeCase{"2016-06-01", nullptr}, TimeCase{"2016-06-01T00", nullptr},
                      TimeCase{"2016-06-01T00:00 UTC", nullptr}, TimeCase{"2016-06-01T00:00+24:00", nullptr},
                      TimeCase{"2016-06-01T00:00:61", nullptr}, TimeCase{"2016-06-01T00:00:59", nullptr},
                      TimeCase{"2016-06-01T13:45:00.5", nullptr}, TimeCase{"2016-06-01T00:00:00.", nullptr},
                      TimeCase{"01/06/2016 00:00", nullptr}, TimeCase{"", nullptr}));

}  // namespace
}  // namespace skyflag
