// The one calendar: the days of every month, and the minutes counted over them on every day a run's dates can hold.
#include "core/calendar.h"

#include <gtest/gtest.h>

#include <tuple>

#include "core/date_time.h"

namespace skyflag {
namespace {

TEST(Calendar, LeapYearsByTheGregorianRule) {
    for (const auto& [year, february] : {std::pair{1900, 28}, std::pair{2000, 29}, std::pair{2100, 28},
                                         std::pair{2016, 29}, std::pair{2015, 28}, std::pair{-4, 29}}) {
        EXPECT_EQ(february_length(year), february) << year;
        EXPECT_EQ(days_in_month(year, 2), february) << year;
    }
    EXPECT_EQ(days_in_month(2015, 4), 30);
    EXPECT_EQ(days_in_month(2015, 12), 31);
}

// The conversions count days their own way, for speed: day after day they must agree with the months.
TEST(Calendar, MinutesCountTheDaysOfEveryMonthFrom1900To2099) {
    UtcMinute next = utc_minute({kFirstYear, 1, 1, 0, 0});
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= days_in_month(year, month); ++day) {
                ASSERT_EQ(utc_minute({year, month, day, 0, 0}), next) << year << "-" << month << "-" << day;
                const CivilMinute last = civil_minute(next + kMinutesPerDay - 1);
                ASSERT_EQ(std::tie(last.year, last.month, last.day, last.hour, last.minute),
                          std::make_tuple(year, month, day, 23, 59));
                next += kMinutesPerDay;
            }
        }
    }
    EXPECT_EQ(next, utc_minute({kLastYear + 1, 1, 1, 0, 0}));
    EXPECT_EQ(utc_minute({1970, 1, 2, 0, 1}), 1441);
    const CivilMinute before = civil_minute(-1);
    EXPECT_EQ(std::tie(before.year, before.month, before.day, before.hour, before.minute), std::make_tuple(1969, 12, 31, 23, 59));
}

}  // namespace
}  // namespace skyflag
