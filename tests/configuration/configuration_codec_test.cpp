// The one reader and the one writer of skyflag.cnf: what one writes the other reads back to the same settings,
// the reader gives where each value stands, and a refused configuration comes back as data (entry, line, what).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "configuration/configuration_reader.h"
#include "configuration/configuration_writer.h"
#include "configuration/entry_names.h"
#include "support/lines.h"

namespace skyflag {
namespace {

using testing::Lines;

// Collects what the writer emits, one string per record and without line ends, so the tests can
// compare, edit or cut single lines before they are read back.
struct Written final : RecordSink {
    std::vector<std::string> lines;
    // The view is copied, since it need not outlive the call.
    void write_record(std::string_view line) override { lines.emplace_back(line); }
};

// The entry names depend on the settings as well as on the number, hence the callback that
// captures s. With no extra columns each entry takes one line, so entry n stands at index n - 1;
// the tests below lean on that when they replace a line. An UnwritableSetting thrown by the writer
// passes through to the caller.
std::vector<std::string> written(const Settings& s) {
    Written file;
    write_configuration(file, s, [&](int entry) { return entry_names(entry, s); });
    return file.lines;
}

// Takes its own copy of the lines, so a test can go on using the ones it passed.
ConfigurationRead read(std::vector<std::string> lines) {
    Lines file(std::move(lines));
    return read_configuration(file);
}

// Settings that pass every check: the generic limit table of a station in UTC with five whole numbers.
Settings valid_settings() {
    Settings s;
    s.path = "data/";
    // The date takes columns 1 to 3 and the time 4 and 5, which uses up the five whole numbers of
    // numint. Changing one of these alone can push a column outside the line set.
    s.numint = 5, s.numrel = 13, s.dattyp = 1, s.d1 = 1, s.d2 = 2, s.d3 = 3, s.timtyp = 1, s.t1 = 4, s.t2 = 5;
    s.ip5 = 1;
    for (int i = 1; i <= 13; ++i) s.a[i] = i;
    for (int row = 1; row <= 21; ++row) s.cf[row] = row <= 17 ? 1.0 : 0.0;
    // Rows 5, 7 and 11 hold lower limits, so their second limit must not lie above the first: 0.5
    // against 1.0. The other rows hold upper limits and go the other way, 2.0 against 1.0.
    for (int row = 1; row <= 17; ++row) s.cf2[row] = row == 5 || row == 7 || row == 11 ? 0.5 : 2.0;
    s.minprs = 500.0, s.dprs = 1013.25;
    return s;
}

// Each call starts from fresh valid settings, so a case differs from them only in what its change
// sets.
Settings with(std::function<void(Settings&)> change) {
    Settings s = valid_settings();
    change(s);
    return s;
}

TEST(ConfigurationCodec, WrittenSettingsReadBackTheSame) {
    const Settings cases[] = {
        valid_settings(),
        with([](Settings& s) {  // reals that need every digit, or an exponent; the other layouts; no path
            s.path = "";
            s.slat = -33.123456789012, s.xlong = 0.1 + 0.2, s.tslim = -0.0, s.bdat = -1e300, s.cswb = 1e-05;
            s.irc1m = 5e-324, s.cf[21] = 1e22;
            s.dattyp = 4, s.d1 = 3, s.d2 = 1, s.d3 = 0, s.timtyp = 3, s.t1 = 7, s.t2 = 0;
        }),
        with([](Settings& s) {  // blanks inside the path; extra columns with a blank title and one of 8 characters
            // Blanks at the start of the path must survive the round trip; one at its end is
            // refused, as a later test shows.
            s.path = "  /data/station one/";
            s.enum_ = 3;
            s.e = {0, 7, -12, 100};
            const char* titles[] = {"", "SZA", "", "Wind dir"};
            for (int i = 1; i <= 3; ++i) {
                // Titles are padded with blanks and carry no terminating zero: only strlen
                // characters are copied over the fill. An empty title copies nothing and leaves
                // the field blank.
                s.hdr[i].fill(' ');
                std::copy_n(titles[i], std::strlen(titles[i]), s.hdr[i].begin());
            }
        }),
    };
    for (const Settings& s : cases) {
        const ConfigurationRead back = read(written(s));
        ASSERT_TRUE(back.read());
        // Comparing the two written texts covers every entry without a list of fields, but it
        // cannot notice something the writer itself drops. The two checks below therefore look at
        // the values directly.
        EXPECT_EQ(written(back.settings), written(s));
        // -0.0 == 0.0 holds, so a plain comparison of the values would miss a lost sign.
        EXPECT_EQ(std::signbit(back.settings.tslim), std::signbit(s.tslim));
        EXPECT_EQ(back.settings.irc1m, s.irc1m);
    }
}

TEST(ConfigurationCodec, RealsAreTheShortestTextThatReadsBack) {
    // 0.1 + 0.2 needs all 17 digits because 0.3 reads back as a neighbouring double. Whole values
    // keep a ".0", while the exponent form does without a point.
    const std::pair<double, const char*> cases[] = {
        {1150.0, "1150.0"}, {0.008, "0.008"}, {-105.92, "-105.92"}, {0.1 + 0.2, "0.30000000000000004"},
        {1e-05, "1e-05"},   {1e22, "1e+22"},  {-0.0, "-0.0"},       {5e-324, "5e-324"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(configuration_real(value), text) << text;
}

TEST(ConfigurationCodec, ValuesFollowTheirEntryAndCommentFromColumn16) {
    const std::vector<std::string> lines = written(valid_settings());
    EXPECT_EQ(lines[0], "data/*         data directory");
    EXPECT_EQ(lines[7], "1 2 3          d1 d2 d3");
    EXPECT_EQ(lines[57], "500.0 1013.25  minprs dprs");
    // Entry 63, the number of extra columns, comes last when that number is 0; each extra column
    // would add an entry from 64 on.
    EXPECT_EQ(lines.size(), 63u);
}

TEST(ConfigurationCodec, SettingsAFileCannotHoldAreRefusedNamingTheEntry) {
    // An asterisk inside the path would end it early on reading, and a line feed would split the
    // entry in two. Limit row n is entry 34 + n, so row 3 is named as entry 37.
    const std::pair<Settings, const char*> cases[] = {
        {with([](Settings& s) { s.path = "data*/"; }), "entry 1 (data directory)"},
        {with([](Settings& s) { s.path = "data/ "; }), "entry 1 (data directory)"},
        {with([](Settings& s) { s.path = std::string(200, 'd'); }), "entry 1 (data directory)"},
        {with([](Settings& s) { s.path = "da\nta/"; }), "entry 1 (data directory)"},
        {with([](Settings& s) { s.slat = std::numeric_limits<double>::quiet_NaN(); }), "entry 2 (slat)"},
        {with([](Settings& s) { s.cf2[3] = std::numeric_limits<double>::infinity(); }), "entry 37 (limit row 3)"},
        {with([](Settings& s) {
             // The round-trip test writes this same title beside 100, so it is the five-digit
             // number that is tried here.
             s.enum_ = 1, s.e[1] = 12345;
             std::copy_n("Wind dir", 8, s.hdr[1].begin());
         }),
         "entry 64 (extra column 1)"},
        {with([](Settings& s) {
             s.enum_ = 1, s.e[1] = 2;
             std::copy_n(" Dir", 4, s.hdr[1].begin());
         }),
         "entry 64 (extra column 1)"},
    };
    for (const auto& [settings, entry] : cases) {
        try {
            written(settings);
            // Reached only when nothing was thrown. ADD_FAILURE, unlike FAIL, lets the remaining
            // cases run.
            ADD_FAILURE() << entry << " written";
        } catch (const UnwritableSetting& refused) {
            // rfind from position 0 can match only at the very start, so this asks whether the
            // message begins with the entry; the rest of its wording is left open.
            EXPECT_EQ(std::string(refused.what()).rfind(entry, 0), 0u) << refused.what();
        }
    }
}

TEST(ConfigurationCodec, ReaderGivesTheLinesAndColumnsOfEveryValue) {
    std::vector<std::string> lines = written(valid_settings());
    lines[1] = "  37.5  * latitude";  // slat
    lines[18] = "8,,";                // a8 rhf: a value and a null value
    lines[7] = "1";                   // d1 d2 d3 over two lines, the last two by a repeat count
    // "2*3" gives the value 3 twice, for d2 and d3. The entry is then complete, and the rest of
    // the line is not read as values.
    lines.insert(lines.begin() + 8, {"  2*3  the rest is a comment"});
    const ConfigurationRead back = read(lines);
    ASSERT_TRUE(back.read());
    EXPECT_EQ(back.settings.slat, 37.5);
    EXPECT_EQ(std::tie(back.settings.d1, back.settings.d2, back.settings.d3), std::make_tuple(1, 3, 3));
    const EntryPlace& slat = back.places[1];
    EXPECT_EQ(std::tie(slat.entry, slat.firstLine, slat.lastLine), std::make_tuple(2, 2L, 2L));
    // Lines count from 1 but columns from 0, with the end one past the last character: "37.5"
    // after two blanks spans 2 to 6.
    EXPECT_EQ(std::tie(slat.values[0].line, slat.values[0].begin, slat.values[0].end), std::make_tuple(2L, 2u, 6u));
    const EntryPlace& columns = back.places[7];
    EXPECT_EQ(std::tie(columns.entry, columns.firstLine, columns.lastLine), std::make_tuple(8, 8L, 9L));
    EXPECT_EQ(std::tie(columns.values[0].line, columns.values[0].begin, columns.values[0].end),
              std::make_tuple(8L, 0u, 1u));
    // Both repeated values point at the same digit, the 3 after the asterisk, and not at the
    // repeat count.
    for (int i : {1, 2}) {
        EXPECT_EQ(std::tie(columns.values[i].line, columns.values[i].begin, columns.values[i].end),
                  std::make_tuple(9L, 4u, 5u));
    }
    EXPECT_EQ(back.places[8].firstLine, 10) << "the next entry starts on the next line";
    const EntryPlace& humidity = back.places[18];
    EXPECT_EQ(humidity.entry, 19);
    EXPECT_EQ(humidity.values[0].line, 20);
    EXPECT_EQ(humidity.values[1].line, 0) << "a null value stands nowhere";
}

TEST(ConfigurationCodec, FailedChecksComeBackAsData) {
    struct Case {
        int line;  // from 1
        const char* text;
        CheckKind kind;
        int entry;
        long failedLine;
        const char* message;
    };
    const Case cases[] = {
        {5, "101", CheckKind::IntegerCount, 5, 5, "numint is 101, above the 100 whole numbers a line set holds at most"},
        {8, "1 0 3", CheckKind::DateColumn, 8, 10, "the date column 0 lies outside the line set (1 to 100)"},
        {36, "2.0 1.0", CheckKind::LimitOrder, 36, 36,
         "limit row 2: the extremely rare limit 1.0 is below the configurable limit 2.0 (an upper limit: it must not "
         "be below it)"},
        {58, "299 499", CheckKind::Pressure, 58, 58, "minprs 299.0 is below 300 hPa and dprs 499.0 is below 500 hPa"},
        {63, "61", CheckKind::ExtraColumnCount, 63, 63, "enum is 61, above the 60 extra columns a record line holds at most"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = written(valid_settings());
        lines[c.line - 1] = c.text;
        const ConfigurationRead back = read(lines);
        // Has to be an ASSERT, as the lines below dereference failedCheck.
        ASSERT_TRUE(back.failedCheck) << c.text;
        EXPECT_FALSE(back.fault);
        EXPECT_EQ(back.failedCheck->kind, c.kind);
        EXPECT_EQ(back.failedCheck->entry, c.entry) << c.text;
        EXPECT_EQ(back.failedCheck->line, c.failedLine) << c.text;
        EXPECT_EQ(back.failedCheck->message(), c.message);
        // The settings come back with the refused value still in them, so checking them again
        // without the file must find the same kind of failure first.
        EXPECT_EQ(check_settings(back.settings)->kind, c.kind) << "the same check on the settings held";
    }
}

TEST(ConfigurationCodec, EntriesThatCannotBeReadComeBackAsData) {
    struct Case {
        std::size_t cut;  // lines kept (all when 0)
        int line;         // line replaced, from 1
        const char* text;
        int entry;
        long faultLine;
        const char* reason;
    };
    const Case cases[] = {
        {0, 2, "north", 2, 2, "unreadable number"},
        {0, 2, "1e400", 2, 2, "real number out of range"},
        {0, 4, "2147483648", 4, 4, "whole number out of 32-bit range"},
        {20, 0, "", 21, 20, "the file ends before the entry is complete"},
        {1, 0, "", 2, 1, "the file ends before the entry is complete"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = written(valid_settings());
        if (c.line != 0) lines[c.line - 1] = c.text;
        if (c.cut != 0) lines.resize(c.cut);
        const ConfigurationRead back = read(lines);
        ASSERT_TRUE(back.fault) << c.text;
        EXPECT_EQ(back.fault->entry, c.entry) << c.text;
        EXPECT_EQ(back.fault->line, c.faultLine) << c.text;
        EXPECT_EQ(back.fault->reason, c.reason);
    }
}

TEST(ConfigurationCodec, ChecksOfSettingsHeldComeInReadingOrder) {
    // Shows first that the base settings pass, so that whatever fails below comes from the three
    // changes.
    EXPECT_FALSE(check_settings(valid_settings()));
    // Three faults at once: row 1 is an upper limit with 0.5 below 1.0, row 5 a lower limit with
    // 2.0 above 1.0, and minprs is under 300.
    const Settings broken = with([](Settings& s) {
        s.minprs = 100.0;
        s.cf2[1] = 0.5;
        s.cf2[5] = 2.0;
    });
    const auto check = check_settings(broken);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->kind, CheckKind::LimitOrder) << "the limit rows come before the pressures";
    // Both bad rows are gathered into one check, which takes the entry of the first: 34 + 1 = 35.
    EXPECT_EQ(check->rows.size(), 2u);
    EXPECT_EQ(check->entry, 35);
}

}  // namespace
}  // namespace skyflag
