// The quality control of one record, as both the record cycle and its reading ahead on the second core call it:
// its results depend on the settings and the line set alone, whichever record the record object held before (the
// two threads test the records of a file in different objects and orders); a line set whose date or time does not
// decode, or whose record is not later than the last accepted one, is told apart and counts nothing.
#include "engine/record_qc.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "qc/qc_fixture.h"

namespace skyflag {
namespace {

using test::Columns;
using test::line_set;

// The mid-latitude site of the test fixture, its records dated by yyyymmdd in IX(1) and hhmm in IX(2).
Settings dated_site() {
    Settings s = test::site_settings();
    s.slat = 40.0;
    s.westLongitude = 105.0;
    s.d1 = 1;
    s.t1 = 2;
    return s;
}

LineSet dated(const Columns& columns, int32_t date, int32_t time) {
    LineSet lineSet = line_set(columns);
    lineSet.IX[1] = date;
    lineSet.IX[2] = time;
    return lineSet;
}

// The first byte in which two records differ; sizeof when none does. Both records start value-initialised (every
// byte zero, padding too), and the engine writes fields only.
std::size_t first_difference(const MeasurementRecord& a, const MeasurementRecord& b) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    std::size_t i = 0;
    while (i < sizeof(MeasurementRecord) && x[i] == y[i]) ++i;
    return i;
}

TEST(RecordQc, ResultsDependOnTheLineSetAloneNotOnTheRecordBefore) {
    Columns allMissing;
    allMissing = {kMissing, kMissing, kMissing, kMissing, kMissing, kMissing, kMissing,
                  kMissing, kMissing, kMissing, kMissing, kMissing, kMissing};
    Columns noDirect;
    noDirect.DIRn = kMissing;
    Columns bright;  // above the physically possible limits, with a tracker-like diffuse sky
    bright.GSW = 1500.0;
    bright.DIF = 900.0;
    bright.DIRn = 1600.0;
    const LineSet lineSets[] = {
        dated(Columns{}, 20160621, 1200),       dated(noDirect, 20160621, 1201), dated(allMissing, 20160621, 1202),
        dated(bright, 20160621, 1203),          dated(Columns{}, 20161221, 200), dated(Columns{}, 20160621, 100),
        dated(Columns{5.0, 3.0, 0.0}, 20161221, 2359),
    };
    struct Variant {
        const char* name;
        void (*change)(Settings&);
    };
    const Variant variants[] = {
        {"direct-normal column", [](Settings&) {}},
        {"horizontal direct column", [](Settings& s) { s.dirflg = 1; }},
        {"no direct column", [](Settings& s) { s.a[3] = -1; }},
        {"infrared-loss correction, tracker test, filter",
         [](Settings& s) {
             s.irl1 = s.irl2 = 1;
             s.irc1d = s.irc2d = 0.05;
             s.trflg = 1;
             s.qflg = 2;
             s.qclim = 2;
             s.SWlim = 2;
         }},
    };
    for (const Variant& variant : variants) {
        Settings s = dated_site();
        variant.change(s);
        for (const LineSet& before : lineSets) {
            for (const LineSet& lineSet : lineSets) {
                MeasurementRecord fresh = MeasurementRecord();
                MeasurementRecord reused = MeasurementRecord();
                FileCounters freshCounts, reusedCounts, unused;
                ASSERT_EQ(qc_record(s, lineSet, fresh, freshCounts, nullptr), RecordVerdict::Tested);
                qc_record(s, before, reused, unused, nullptr);
                ASSERT_EQ(qc_record(s, lineSet, reused, reusedCounts, nullptr), RecordVerdict::Tested);
                EXPECT_EQ(first_difference(fresh, reused), sizeof(MeasurementRecord))
                    << variant.name << ": " << lineSet.IX[1] << " " << lineSet.IX[2] << " after " << before.IX[1]
                    << " " << before.IX[2] << " differs at byte " << first_difference(fresh, reused);
                EXPECT_EQ(freshCounts.count, reusedCounts.count) << variant.name;
            }
        }
    }
}

TEST(RecordQc, RecordsThatAreNotTestedAreToldApartAndCountNothing) {
    struct Case {
        const char* name;
        int32_t dattyp, timtyp, date, time;
        RecordVerdict verdict;
        int32_t Date;  // the record's date afterwards
    };
    const Case cases[] = {
        {"tested", 0, 0, 20160621, 1200, RecordVerdict::Tested, 20160621},
        {"date before 1900", 0, 0, 18991231, 1200, RecordVerdict::DateOutOfRange, 18991231},
        {"time past the next day", 0, 0, 20160621, 4900, RecordVerdict::TimeOutOfRange, 20160622},
        {"date layout 5", 5, 0, 20160621, 1200, RecordVerdict::InvalidDateLayout, 19991231},
        {"time layout 5", 0, 5, 20160621, 1200, RecordVerdict::InvalidTimeLayout, 20160621},
        {"same time as the last accepted", 0, 0, 20160621, 1100, RecordVerdict::NotInOrder, 20160621},
        {"earlier than the last accepted", 0, 0, 20160621, 1059, RecordVerdict::NotInOrder, 20160621},
    };
    for (const Case& c : cases) {
        Settings s = dated_site();
        s.dattyp = c.dattyp;
        s.timtyp = c.timtyp;
        MeasurementRecord record;
        record.Date = 19991231;
        RecordClock order{20160621, 1100};
        FileCounters counters;
        const bool tested = c.verdict == RecordVerdict::Tested;
        EXPECT_EQ(qc_record(s, dated(Columns{}, c.date, c.time), record, counters, &order), c.verdict) << c.name;
        EXPECT_EQ(record.Date, c.Date) << c.name;
        EXPECT_EQ(order.lastTime, tested ? c.time : 1100) << c.name << ": only a tested record is the last accepted";
        EXPECT_EQ(counters[tq1], tested ? 1 : 0) << c.name;
        if (!tested) {
            EXPECT_EQ(counters.count, FileCounters().count) << c.name;
        }
    }
}

}  // namespace
}  // namespace skyflag
