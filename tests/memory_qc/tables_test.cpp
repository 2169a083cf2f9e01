// The tables of facts every tool reads: each code the engine sets is one the table of flags knows, and the counter
// the table names for it is counted in the same record; the limits, quantities and counters it names exist; the
// summary's header line is built from the table of counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "engine/record_qc.h"
#include "memory_qc/memory_qc.h"
#include "qc/qc_fixture.h"

namespace skyflag {
namespace {

// A record's flag by the table's title: qc1..qc19, gflg, dflg.
int32_t flag_value(const MeasurementRecord& r, std::string_view title) {
    if (title == "gflg") return r.gflg;
    if (title == "dflg") return r.dflg;
    return r.qc[std::stoi(std::string(title.substr(2)))];
}

int counter_index(std::string_view title) {
    for (const CounterMeaning& c : counter_table()) {
        if (c.title == title) return c.counter;
    }
    return -1;
}

// Random line sets at noon and at night, winter and summer, values from missing through ordinary to beyond every
// limit, under settings with the infrared-loss correction, the tracker test and the flag filter on.
TEST(TablesOfFacts, EveryCodeSetIsInTheTableAndCountedByItsCounter) {
    Settings s = test::site_settings();
    s.slat = 40.0, s.westLongitude = 105.0, s.d1 = 1, s.t1 = 2;
    s.irl1 = s.irl2 = 1, s.irc1d = s.irc2d = 0.05, s.difd2 = s.gswd2 = 0.01, s.trflg = 1, s.qflg = 2, s.qclim = 2;
    std::mt19937 random(31);
    std::uniform_real_distribution<double> shortwave(-20.0, 1600.0), longwave(0.0, 900.0), kelvin(200.0, 340.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::set<std::pair<std::string_view, int32_t>> seen;
    const int32_t moments[][2] = {{20160621, 1900}, {20160621, 700}, {20161221, 1900}, {20160621, 1200}};
    for (int i = 0; i < 20000; ++i) {
        test::Columns c;
        c.GSW = shortwave(random), c.DIF = shortwave(random) * unit(random), c.DIRn = shortwave(random);
        c.SWup = shortwave(random) * unit(random), c.LWdn = longwave(random), c.LWup = longwave(random);
        c.Ta = kelvin(random), c.RH = 100.0 * unit(random);
        // Case and dome mostly within their limits of each other, so that a failure of one test is seldom
        // counted by the counter of another.
        const auto spread = [&] { return (unit(random) < 0.1 ? 12.0 : 2.0) * (unit(random) - 0.5); };
        c.LWdTc = c.Ta + 40.0 * (unit(random) - 0.5), c.LWdTd = c.LWdTc + spread();
        c.LWuTc = c.Ta + 40.0 * (unit(random) - 0.5), c.LWuTd = c.LWuTc + spread();
        LineSet lineSet = test::line_set(c);
        for (int q = 1; q <= 13; ++q) {
            if (unit(random) < 0.05) lineSet.X[q] = kMissing;
        }
        lineSet.IX[1] = moments[i % 4][0];
        lineSet.IX[2] = moments[i % 4][1];
        FileCounters counters;
        MeasurementRecord record;
        ASSERT_EQ(qc_record(s, lineSet, record, counters, nullptr), RecordVerdict::Tested);
        for (const FlagMeaning& flag : flag_table()) {
            const int32_t value = flag_value(record, flag.title);
            const auto code = std::find_if(flag.codes.begin(), flag.codes.end(),
                                           [&](const FlagCode& known) { return known.code == value; });
            ASSERT_NE(code, flag.codes.end()) << flag.title << " = " << value << " is not in the table";
            seen.emplace(flag.title, value);
            if (!code->counter.empty()) {
                EXPECT_GE(counters.count[counter_index(code->counter)], 1) << flag.title << " = " << value;
            }
        }
    }
    EXPECT_GT(seen.size(), 80u) << "the records reach most codes";
}

TEST(TablesOfFacts, WhatTheFlagsNameExists) {
    std::set<std::string> fields;
    for (const FieldLayout& field : record_line_fields(true)) fields.insert(field.title);
    for (const FlagMeaning& flag : flag_table()) {
        EXPECT_TRUE(fields.count(std::string(flag.title))) << flag.title;
        for (std::string_view quantity : flag.quantities) EXPECT_TRUE(fields.count(std::string(quantity))) << quantity;
        for (const FlagCode& code : flag.codes) {
            if (!code.limit.empty()) {
                EXPECT_TRUE(fields.count(std::string(code.limit))) << code.limit;
            }
            if (!code.counter.empty()) {
                EXPECT_GE(counter_index(code.counter), 0) << code.counter;
            }
        }
    }
}

TEST(TablesOfFacts, SummaryHeaderIsTheTableOfCounters) {
    EXPECT_EQ(summary_layout().header,
              "  date    pqc1  pqc2  pqc3  pqc4  pqc5  pqc6  pqc7  pqc8  pqc9 pqc10 pqc11 pqc12  eqc1  eqc2  eqc3  "
              "eqc4  eqc5  eqc6  eqc7  eqc8  eqc9 eqc10 eqc11 eqc12  nqc1  nqc2  nqc3  nqc4  nqc5  nqc6  nqc7  "
              "nqc8  nqc9 nqc10  cqc1  cqc2  cqc3  cqc4  cqc5  cqc6  cqc7  cqc8  cqc9 cqc10 cqc11 cqc12 cqc13 "
              "cqc14 cqc15 cqc16 cqc17 cqc18 cqc19   tq1   tq2   tq3   tq4   tq5   tq6   tn1   tn2   tn4 tn5&6 "
              "tn7&8 tn9&10  tc13 totn");
}

}  // namespace
}  // namespace skyflag
