/*
 * Pins the text of the result files character by character: headers, record lines in the short and
 * long variants with extra columns, and the rows of the flag summary. Headers and summary rows
 * pass through a sink that keeps them, while record lines come back from the format itself.
 * Expected offsets are sums of field widths, so a changed width or column order shifts the checks
 * behind it. Two tests compare instead with a second way of making the line, the fixed-layout
 * writer and a newly made format.
 */
#include "output/qc_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "output/flag_summary.h"

namespace skyflag {
namespace {

// Copies each text, since a view need not outlive the call. Records pile up in order, so a row
// written after the summary header is records[1].
struct Capture final : RecordSink {
    std::vector<std::string> records;
    void write_record(std::string_view text) override { records.emplace_back(text); }
};

// Extra columns count from 1: the count goes up first and then indexes both number and title.
// Titles are filled with blanks to eight characters; resize would also cut a longer one.
Settings with_extra_columns(std::initializer_list<std::pair<int, const char*>> columns) {
    Settings s;
    for (const auto& [column, title] : columns) {
        ++s.enum_;
        s.e[s.enum_] = column;
        std::string padded(title);
        padded.resize(8, ' ');
        std::copy(padded.begin(), padded.end(), s.hdr[s.enum_].begin());
    }
    return s;
}

TEST(QcOutput, VariantsFollowTheFlag) {
    EXPECT_EQ(output_variant(-1), OutputVariant::None);
    EXPECT_EQ(output_variant(0), OutputVariant::None);
    EXPECT_EQ(output_variant(1), OutputVariant::Short);
    EXPECT_EQ(output_variant(2), OutputVariant::Long);
    EXPECT_EQ(output_variant(3), OutputVariant::HeaderOnly);
}

TEST(QcOutput, HeaderTitlesAreRightJustifiedAndExtraTitlesFollow) {
    Settings none;
    QcOutputFormat plain(none);
    Capture shortHeader, longHeader;
    plain.write_header(shortHeader, OutputVariant::Short);
    plain.write_header(longHeader, OutputVariant::Long);
    ASSERT_EQ(shortHeader.records.size(), 1u);
    // Two fields of 8, fourteen of 10, 21 flags of 5, Z and AU of 9 and three more of 10 make 309.
    // The flags end at 16 + 140 + 105 = 261, where Z begins.
    EXPECT_EQ(shortHeader.records[0].size(), 309u);
    EXPECT_EQ(shortHeader.records[0].substr(0, 36), "    Date    Time      BESW       GSW");
    EXPECT_EQ(shortHeader.records[0].substr(261), "        Z       AU     ClrSW   DifCorr   GSWCorr");
    // The long line has 58 more columns of ten than the short one, 309 + 580 = 889; the three
    // limits with three decimals begin after 26 of these, at 569.
    EXPECT_EQ(longHeader.records[0].size(), 889u) << "no blank after the titles without extra columns";
    EXPECT_EQ(longHeader.records[0].substr(569, 30), "   G/S min   G/S max     DRmax");
    EXPECT_EQ(longHeader.records[0].substr(859), "  Tc-TdMax    AvgLWT      RLim");

    const Settings two = with_extra_columns({{2, "SZA"}, {7, "GSWraw"}});
    QcOutputFormat extra(two);
    Capture shortExtra, longExtra;
    extra.write_header(shortExtra, OutputVariant::Short);
    extra.write_header(longExtra, OutputVariant::Long);
    // An extra title takes twelve characters, four blanks and its own eight, the width of the
    // F12.4 value below it.
    EXPECT_EQ(shortExtra.records[0].substr(309), "    SZA         GSWraw  ");
    EXPECT_EQ(longExtra.records[0].substr(889), "     SZA         GSWraw  ") << "one blank more in the long header";
}

TEST(QcOutput, RecordLinesInBothVariantsWithExtraColumns) {
    // Column numbers 0 and 150 have no value to show: they must give -9999.0000 and still take up
    // their twelve characters.
    const Settings s = with_extra_columns({{2, "SZA"}, {0, "none"}, {150, "beyond"}});
    QcOutputFormat format(s);
    MeasurementRecord r;
    r.Date = 20120315;
    r.Time = 5;
    r.GSW = -9999.0;
    r.AU = 0.98765;
    r.qc[1] = -1;
    // With one decimal this needs eleven characters in a field of ten, so the field fills with
    // asterisks and the line keeps its length.
    r.RLim = 123456789.0;
    LineSet ls;
    ls.X[2] = 91.65;
    std::array<double, kMaxExtraColumns> values;
    const std::span<const double> extra = extra_column_values(s, ls, values);
    const std::string shortLine(format.format_record(r, extra, OutputVariant::Short));
    EXPECT_EQ(shortLine.size(), 309u + 3 * 12);
    EXPECT_EQ(shortLine.substr(0, 16), "20120315       5");
    // GSW is the second real, at 8 + 8 + 10 = 26; qc[1] follows all fourteen, at 16 + 140 = 156;
    // AU follows the flags and Z, at 261 + 9 = 270.
    EXPECT_EQ(shortLine.substr(26, 10), "   -9999.0");
    EXPECT_EQ(shortLine.substr(156, 5), "   -1");
    EXPECT_EQ(shortLine.substr(270, 9), "  0.98765");
    EXPECT_EQ(shortLine.substr(309), "     91.6500  -9999.0000  -9999.0000");
    const std::string longLine(format.format_record(r, extra, OutputVariant::Long));
    EXPECT_EQ(longLine.size(), 889u + 3 * 12);
    EXPECT_EQ(longLine.substr(879, 10), "**********");
    EXPECT_EQ(longLine.substr(0, 309), shortLine.substr(0, 309));
}

// The record line follows its layout notation field by field: every field given a distinct value, the line must
// equal what the fixed-layout writer makes of the fields in the documented order.
TEST(QcOutput, RecordLinesFollowTheirLayouts) {
    MeasurementRecord r;
    // The order here is the order of the columns: fourteen before the flags, then Z and AU, then
    // the rest. A new column needs its place both here and in the layouts below.
    double MeasurementRecord::*const reals[] = {
        &MeasurementRecord::BESW, &MeasurementRecord::GSW, &MeasurementRecord::DIF, &MeasurementRecord::DIR,
        &MeasurementRecord::SWup, &MeasurementRecord::LWdn, &MeasurementRecord::LWup, &MeasurementRecord::Ta,
        &MeasurementRecord::RH, &MeasurementRecord::Prs, &MeasurementRecord::LWdTc, &MeasurementRecord::LWdTd,
        &MeasurementRecord::LWuTc, &MeasurementRecord::LWuTd, &MeasurementRecord::Z, &MeasurementRecord::AU,
        &MeasurementRecord::ClrSW, &MeasurementRecord::DifCorr, &MeasurementRecord::GSWCorr,
        &MeasurementRecord::PGSWmin, &MeasurementRecord::PGSWmax, &MeasurementRecord::PDifmin,
        &MeasurementRecord::PDifmax, &MeasurementRecord::PDirmin, &MeasurementRecord::PDirmax,
        &MeasurementRecord::PSWupmin, &MeasurementRecord::PSWupmax, &MeasurementRecord::PLWdnmin,
        &MeasurementRecord::PLWdnmax, &MeasurementRecord::PLWupmin, &MeasurementRecord::PLWupmax,
        &MeasurementRecord::EGSWmin, &MeasurementRecord::EGSWmax, &MeasurementRecord::EDifmin,
        &MeasurementRecord::EDifmax, &MeasurementRecord::EDirmin, &MeasurementRecord::EDirmax,
        &MeasurementRecord::ESWupmin, &MeasurementRecord::ESWupmax, &MeasurementRecord::ELWdnmin,
        &MeasurementRecord::ELWdnmax, &MeasurementRecord::ELWupmin, &MeasurementRecord::ELWupmax,
        &MeasurementRecord::ESWupmxn, &MeasurementRecord::ESWupmxs, &MeasurementRecord::GSmin,
        &MeasurementRecord::GSmax, &MeasurementRecord::DRmax, &MeasurementRecord::SWdnRef,
        &MeasurementRecord::LWdnTmin, &MeasurementRecord::LWdnTmax, &MeasurementRecord::LwupTmin,
        &MeasurementRecord::LwupTmax, &MeasurementRecord::LupMinusLm2, &MeasurementRecord::LupPlusLm2,
        &MeasurementRecord::CGSWmax, &MeasurementRecord::CDifmax, &MeasurementRecord::CDirmax,
        &MeasurementRecord::CSWupmax, &MeasurementRecord::CLWdnmin, &MeasurementRecord::CLWdnmax,
        &MeasurementRecord::CLWupmin, &MeasurementRecord::CLWupmax, &MeasurementRecord::CSWupmxn,
        &MeasurementRecord::CSWupmxs, &MeasurementRecord::CLdnTmin, &MeasurementRecord::CLdnTmax,
        &MeasurementRecord::CLupTmin, &MeasurementRecord::CLupTmax, &MeasurementRecord::LupMinusClim,
        &MeasurementRecord::LupPlusClim, &MeasurementRecord::TacdLdn, &MeasurementRecord::TacdLup,
        &MeasurementRecord::TcTdMin, &MeasurementRecord::TcTdMax, &MeasurementRecord::AvgLWT,
        &MeasurementRecord::RLim};
    std::vector<Item> items{Item(int32_t{20120315}), Item(int32_t{1230})};
    r.Date = 20120315;
    r.Time = 1230;
    // The assignment yields the stored value, so the record and the expected items are filled from
    // one expression and cannot differ.
    for (int i = 0; i < 14; ++i) items.emplace_back(r.*reals[i] = -100.25 + 37.375 * i);
    // Gives 0 to 9 for qc[1] to qc[10], -1 for qc[11] and 0 to 7 after it, so a negative code is
    // printed too.
    for (int i = 1; i <= 19; ++i) items.emplace_back(r.qc[i] = i % 11 - 1);
    items.emplace_back(r.gflg = 3);
    items.emplace_back(r.dflg = -1);
    // Steps wider than a tenth keep neighbouring columns different even with one decimal, so a
    // swap shows. At i = 28 the value, about -0.043, rounds to zero, which brings the sign of a
    // rounded zero into the comparison.
    for (std::size_t i = 14; i < std::size(reals); ++i) items.emplace_back(r.*reals[i] = 0.123456 * i - 3.5);
    const std::vector<double> extra{1.5, -9999.0, 123456789.0};
    for (double v : extra) items.emplace_back(v);

    const Settings s;
    QcOutputFormat format(s);
    struct Line final : RecordSink {
        std::string text;
        void write_record(std::string_view t) override { text = t; }
    } expected;
    std::string buffer;
    // The layout has room for 61 extra values and ends where the items do, so three items give
    // three columns, although the settings name none.
    write_fixed(expected, Layout("2I8,14F10.1,21I5,F9.1,F9.5,29F10.1,3F10.3,29F10.1,61F12.4"), items, buffer);
    EXPECT_EQ(format.format_record(r, extra, OutputVariant::Long), expected.text);

    // Date, time, fourteen reals, 21 flags, Z, AU and three more reals make the 42 items of the
    // short line; the extras are the last three.
    std::vector<Item> shortItems(items.begin(), items.begin() + 42);
    shortItems.insert(shortItems.end(), items.end() - 3, items.end());
    write_fixed(expected, Layout("2I8,14F10.1,21I5,F9.1,F9.5,3F10.1,61F12.4"), shortItems, buffer);
    EXPECT_EQ(format.format_record(r, extra, OutputVariant::Short), expected.text);
}

// A field keeps the text of the previous line while its value stays the same: every line, in whichever order the
// variants and the records come, must be the one a format that never made a line before makes of it.
TEST(QcOutput, EachLineIsWhatAFreshFormatMakes) {
    const Settings s = with_extra_columns({{2, "SZA"}, {3, "x"}});
    MeasurementRecord first;
    first.Date = 20120315;
    first.Time = 5;
    first.GSW = 0.0;
    first.Z = 91.25;
    first.qc[4] = 2;
    first.RLim = 7.5;
    MeasurementRecord second = first;
    second.Time = 6;
    // Negative zero equals 0.0 under ==, so a format that compared fields that way could keep the
    // old text. NaN is the opposite case, unequal even to itself.
    second.GSW = -0.0;
    second.Z = std::nan("");
    second.qc[4] = -1;
    const std::vector<double> extra{1.5, 2.5};
    const std::vector<double> otherExtra{1.5, 0.0};
    struct Step {
        const MeasurementRecord* record;
        const std::vector<double>* extra;
        std::size_t extraCount;
        OutputVariant variant;
    };
    // Variants, records and the number of extra values change between steps; from the fourth to
    // the fifth only the second extra value does, 2.5 to 0.0.
    const Step steps[] = {{&first, &extra, 2, OutputVariant::Short},      {&first, &otherExtra, 1, OutputVariant::Long},
                          {&first, &otherExtra, 2, OutputVariant::Long}, {&second, &extra, 2, OutputVariant::Short},
                          {&second, &otherExtra, 2, OutputVariant::Short}, {&second, &extra, 2, OutputVariant::Long},
                          {&first, &extra, 2, OutputVariant::Short},      {&first, &extra, 2, OutputVariant::Long}};
    QcOutputFormat format(s);
    for (const Step& step : steps) {
        const std::span<const double> values(step.extra->data(), step.extraCount);
        QcOutputFormat fresh(s);
        const std::string expected(fresh.format_record(*step.record, values, step.variant));
        EXPECT_EQ(format.format_record(*step.record, values, step.variant), expected)
            << "time " << step.record->Time << ", " << step.extraCount << " extra columns";
    }
}

TEST(FlagSummary, HeaderAndRows) {
    Capture summary;
    write_summary_header(summary);
    ASSERT_EQ(summary.records.size(), 1u);
    // The date takes 8 characters and 67 counters take 6 each. The title tn9&10 starts at 393, one
    // past its field at 392, because it needs a blank before its six characters; the shorter gap
    // before totn makes up for it.
    EXPECT_EQ(summary.records[0].size(), 410u);
    EXPECT_EQ(summary.records[0].substr(0, 10), "  date    ");
    EXPECT_EQ(summary.records[0].substr(393), "tn9&10  tc13 totn");

    FileCounters counters;
    counters.count[pqc1] = 7;
    counters.count[cqc19] = 999999;
    counters.count[totn] = 1000000;
    std::string buffer;
    write_summary_row(summary, 20160101, counters, buffer);
    const std::string& row = summary.records[1];
    EXPECT_EQ(row.size(), 410u);
    EXPECT_EQ(row.substr(0, 14), "20160101     7");
    // A counter's field starts at 8 + 6 times its index. 999999 just fits its six characters; the
    // 1000000 in totn, the last field, does not.
    EXPECT_EQ(row.substr(8 + 6 * cqc19, 6), "999999");
    EXPECT_EQ(row.substr(404), "******");
}

}  // namespace
}  // namespace skyflag
