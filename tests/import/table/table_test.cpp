// Tables: metadata, header, the columns found by name or by --column, their units, and the rows.
#include <gtest/gtest.h>

#include "import/captured_rows.h"
#include "import/import_error.h"
#include "import/table/table_header.h"
#include "import/table/table_rows.h"
#include "import/refusal.h"
#include "support/scratch_dir.h"

namespace skyflag {
namespace {

using testing::CapturedRows;
using testing::refusal_of;
using testing::ScratchDir;

// Tests how a text table becomes rows of chosen quantities. read_table_header passes over the
// metadata, finds the header line and its separator, and matches column names, or the caller's
// choices, to quantities and units in a TableLayout. TableRows then converts the lines that follow
// from the same TextFile, so the header has to be read first. Results land in the fixture's
// captured rows, and a refusal is compared as text that begins with the line number.
const std::string kPangaea =
    "/* DATA DESCRIPTION:\n"
    "Citation:\tDriemel, A et al.: Basic and other measurements of radiation at station Cabauw (2016-06)\n"
    "Coverage:\tMINIMUM LATITUDE: 1.0 * MAXIMUM LATITUDE: 2.0\n"
    "Event(s):\tCAB * LATITUDE: 51.968200 * LONGITUDE: 4.928000 * ELEVATION: 0.0 m * LOCATION: Cabauw\n"
    "*/\n"
    "Date/Time\tHeight [m]\tSWD [W/m**2]\tDIR [W/m**2]\tDIF [W/m**2]\tLWD [W/m**2]\tT2 [°C]\tRH [%]\tPoPoPoPo [hPa]\n"
    "2016-06-01T00:00\t2\t-3\t0\t-2\t341\t12.3\t87.1\t1012\n"
    "2016-06-01T00:01\t2\t\t1\t-2\t341\t\t\t1012\n";

class Table : public ::testing::Test {
protected:
    // Writes the text over the file of any earlier call and reads no further than the header, so a
    // test can look at a layout whose rows are bad or absent.
    TableLayout header(const std::string& text, const ColumnChoices& choices = {},
                       std::optional<int> utcOffset = std::nullopt) {
        dir.write("table", text);
        TextFile in(dir.path("table"));
        return read_table_header(in, choices, utcOffset);
    }
    std::string header_refusal(const std::string& text, const ColumnChoices& choices = {}) {
        return refusal_of([&] { header(text, choices); });
    }
    // The rows of a table, converted into the given columns.
    void convert(const std::string& text, const std::vector<Quantity>& columns, const ColumnChoices& choices = {},
                 std::optional<int> utcOffset = std::nullopt, bool shortHeader = false) {
        dir.write("table", text);
        TextFile in(dir.path("table"));
        // The header reader leaves the file at the first row, and the conversion goes on from
        // there with the same TextFile. The fixture's rows are not emptied here: a test that
        // converts twice has to clear them in between.
        const TableLayout layout = read_table_header(in, choices, utcOffset);
        TableRows(layout, columns, shortHeader).convert(in, rows);
    }
    std::string row_refusal(const std::string& text, bool shortHeader = false) {
        // Global is the one quantity converted, so a bad value is refused only in its column. The
        // count of cells, the quoting and the time are checked for the whole row.
        return refusal_of([&] { convert(text, {Quantity::GSW}, {}, std::nullopt, shortHeader); });
    }

    ScratchDir dir;
    CapturedRows rows;
};

TEST_F(Table, PangaeaExportGivesSiteColumnsAndUnits) {
    const TableLayout layout = header(kPangaea);
    // The site comes from the event line. The coverage line above it also holds the word LATITUDE,
    // with 1.0 and 2.0, and must not be taken for it.
    EXPECT_EQ(layout.site.latitude, 51.9682);
    EXPECT_EQ(layout.site.longitude, 4.928);
    EXPECT_EQ(layout.site.elevation, 0.0);
    EXPECT_EQ(layout.separator, '\t');
    EXPECT_EQ(layout.cells, 9u);
    EXPECT_EQ(layout.timeCell, 0u);
    EXPECT_FALSE(layout.directHorizontal);
    // Cells count from 0. Height, cell 1, feeds no quantity but still takes its place, so global
    // is cell 2.
    const std::vector<std::pair<Quantity, std::size_t>> found = {{Quantity::GSW, 2}, {Quantity::DIR, 3}, {Quantity::DIF, 4},
                                                                 {Quantity::LWdn, 5}, {Quantity::Ta, 6}, {Quantity::RH, 7},
                                                                 {Quantity::Prs, 8}};
    for (const auto& [q, cell] : found) {
        ASSERT_TRUE(layout.quantities[number_of(q)]) << field_name(q);
        EXPECT_EQ(layout.quantities[number_of(q)]->cell, cell);
        // Standard is the unit in which a quantity is expected, whichever it is: here W/m**2, °C,
        // % and hPa alike.
        EXPECT_EQ(layout.quantities[number_of(q)]->unit, Unit::Standard);
    }
    // The header text is kept whole with its unit, as messages quote it.
    EXPECT_EQ(layout.quantities[number_of(Quantity::Ta)]->header, "T2 [°C]");
    EXPECT_FALSE(layout.quantities[number_of(Quantity::SWup)]);
}

TEST_F(Table, PangaeaRowsKeepTheirTextsAndMissEmptyCells) {
    // Values come out in the order asked for, not that of the table: diffuse before direct here,
    // though DIR stands before DIF in the file. SWup has no column and gives an empty text in each
    // row.
    convert(kPangaea, {Quantity::GSW, Quantity::DIF, Quantity::DIR, Quantity::SWup, Quantity::Ta});
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0].time, "2016-06-01 00:00");
    EXPECT_EQ(rows.rows[0].values, (std::vector<std::string>{"-3", "-2", "0", "", "12.3"}));
    // Five lines of metadata and the header come before it; line numbers count from the start of
    // the file.
    EXPECT_EQ(rows.rows[0].line, 7);
    // Two tabs in a row enclose an empty cell, which keeps its place, so the cells after it do not
    // shift.
    EXPECT_EQ(rows.rows[1].values, (std::vector<std::string>{"", "-2", "1", "", ""}));
}

TEST_F(Table, CsvWithCommentsQuotesUnitsAndOffsets) {
    // Mixes what one file may hold: LF and CRLF line ends, a space before a quoted name, units in
    // round brackets, and a blank line between rows. The quoted "4,5" is one cell; split at its
    // comma, the last row would have 8 cells against the header's 7.
    const std::string csv =
        "# station: somewhere\n# latitude: -23.5\n# longitude: 133.9\n"
        "\"time\", \"ghi (W/m2)\",direct_h,air_temperature (K),rh (1),pressure (Pa),wind_speed\r\n"
        "2016-06-01T09:30+09:30,\"512.5\",100,290.15,0.5,101325,3\r\n"
        "\r\n"
        "2016-06-01T09:31+09:30,NaN,-9999,290.2,0.51,101330.5,\"4,5\"\r\n";
    const TableLayout layout = header(csv);
    EXPECT_EQ(layout.site.latitude, -23.5);
    EXPECT_EQ(layout.separator, ',');
    // direct_h is the beam on a horizontal surface. It fills the same quantity as a direct normal
    // column, and this flag alone tells the two apart.
    EXPECT_TRUE(layout.directHorizontal);
    EXPECT_EQ(layout.quantities[number_of(Quantity::Ta)]->unit, Unit::Kelvin);
    EXPECT_EQ(layout.quantities[number_of(Quantity::RH)]->unit, Unit::Fraction);
    EXPECT_EQ(layout.quantities[number_of(Quantity::Prs)]->unit, Unit::Pascal);
    convert(csv, {Quantity::GSW, Quantity::DIR, Quantity::Ta, Quantity::RH, Quantity::Prs});
    ASSERT_EQ(rows.rows.size(), 2u);
    // 09:30 less the offset of +09:30 is 00:00 UTC.
    EXPECT_EQ(rows.rows[0].time, "2016-06-01 00:00");
    // Pressure is turned from Pa into hPa, 101325 / 100 = 1013.25. Kelvin and fraction keep the
    // text of the file, and their unit is known from the layout.
    EXPECT_EQ(rows.rows[0].values, (std::vector<std::string>{"512.5", "100", "290.15", "0.5", "1013.25"}));
    // NaN and -9999 both mean no value and come out empty; the rest of the row is still used.
    EXPECT_EQ(rows.rows[1].values, (std::vector<std::string>{"", "", "290.2", "0.51", "1013.305"}));
    EXPECT_EQ(rows.rows[1].line, 7);
}

// Spreadsheets save UTF-8 text with a byte-order mark before the first line, metadata or header.
TEST_F(Table, AByteOrderMarkIsNoPartOfTheFirstLine) {
    const std::string mark = "\xEF\xBB\xBF";
    // The source quotes the column's name, so a mark left in front of it would show here.
    EXPECT_EQ(header(mark + "Time(utc),ghi\n2016-06-01T00:00,1\n").timeSource, "column 'Time(utc)' (ISO 8601)");
    // Here the mark stands before a '#': were it kept, the first line would not begin as a comment
    // and the latitude would be lost.
    EXPECT_EQ(header(mark + "# latitude: 51.97\n# longitude: 4.93\ntime,ghi\n").site.latitude, 51.97);
}

TEST_F(Table, ColumnOptionsChooseRenameAndLeaveOut) {
    const std::string text = "when;Sun;GHI;DNI;DIRh [W/m2];Temp\n2016-06-01 00:00;1;2;3;4;5\n";
    // Chosen names match without regard to case, and without the unit: "dirh" finds 'DIRh [W/m2]'.
    // 'when' is no time name known by itself, so it has to be chosen. An empty name leaves the
    // quantity out, although 'Temp' is in the table.
    const TableLayout layout = header(text, {{ColumnKind::Time, "WHEN"},
                                             {ColumnKind::Global, "sun"},
                                             {ColumnKind::DirectHorizontal, "dirh"},
                                             {ColumnKind::AirTemperature, ""}});
    EXPECT_EQ(layout.separator, ';');
    EXPECT_EQ(layout.timeCell, 0u);
    EXPECT_EQ(layout.quantities[number_of(Quantity::GSW)]->cell, 1u) << "the chosen column, not GHI";
    EXPECT_EQ(layout.quantities[number_of(Quantity::DIR)]->cell, 4u) << "the chosen horizontal beam, not DNI";
    EXPECT_TRUE(layout.directHorizontal);
    EXPECT_FALSE(layout.quantities[number_of(Quantity::Ta)]) << "left out";
    EXPECT_FALSE(header(text, {{ColumnKind::Time, "when"}}).directHorizontal) << "DNI wins unless chosen";
    // A choice overrules what a name would mean by itself: GHI, cell 1, feeds direct and DNI, cell
    // 2, feeds global.
    const TableLayout swapped = header("time,GHI,DNI\n", {{ColumnKind::Direct, "GHI"}, {ColumnKind::Global, "DNI"}});
    EXPECT_EQ(swapped.quantities[number_of(Quantity::GSW)]->cell, 2u);
    EXPECT_EQ(swapped.quantities[number_of(Quantity::DIR)]->cell, 1u);
    // GHI would be global by its name, but the choice settles it, so this is not refused as two
    // columns for global.
    const TableLayout renamed = header("time,GHI,DIR\n", {{ColumnKind::Global, "DIR"}});
    EXPECT_EQ(renamed.quantities[number_of(Quantity::GSW)]->cell, 2u);
    EXPECT_FALSE(renamed.quantities[number_of(Quantity::DIR)]) << "a chosen column feeds its quantity only";
}

TEST_F(Table, HeaderRefusals) {
    // Each message begins with the line where reading stopped. For a block that is never closed,
    // or a file without a header, that is the last line of the text.
    const std::vector<std::tuple<std::string, ColumnChoices, std::string>> cases = {
        {"/* metadata\nLATITUDE: 1\n", {}, "2: the metadata block /* ... is not closed by */"},
        {"# only comments\n\n", {}, "2: no header line: a table needs a line of column names before its rows"},
        {"time ghi dni\n", {}, "1: no column separator (tab, comma or semicolon) in the header line 'time ghi dni'"},
        // A name holding a comma in a table separated by semicolons: which one separates is a guess, so refused.
        {"time;ghi [W/m2, mean];dni\n", {}, "1: the header line holds both ',' and ';' outside quotes, so which separates "
                                             "the columns is unclear; quote the names that hold the other (\"...\")"},
        {"time,\"ghi\"x,dni\n", {}, "1: the quoted name '\"ghi\"x' goes on after its closing quote"},
        {"when,ghi\n", {}, "1: no time column: an ISO 8601 time, a date and a clock, or year, day of year and a clock; name them with "
                        "--column time=NAME, or date=, year=, day-of-year= and clock= (the header has 'when', 'ghi')"},
        {"time,ghi\n", {{ColumnKind::Global, "SWD"}}, "1: no column 'SWD' (--column global=SWD); the header has 'time', 'ghi'"},
        {"time,GHI,SWD [W/m**2]\n", {}, "1: two columns for global: 'GHI' and 'SWD [W/m**2]'; choose one with "
                                        "--column global=NAME"},
        {"time,T2 [°F]\n", {}, "1: the unit '°F' of column 'T2 [°F]' is not one of air temperature "
                               "(degrees Celsius or K)"},
        {"time,GHI [kW/m2]\n", {}, "1: the unit 'kW/m2' of column 'GHI [kW/m2]' is not one of global shortwave, downward "
                                   "(W/m2)"},
    };
    for (const auto& [text, choices, message] : cases) EXPECT_EQ(header_refusal(text, choices), message);
    // The same name as in the refused case, now quoted: with the comma out of the count, only ';'
    // is left to separate.
    EXPECT_EQ(header("time;\"ghi [W/m2, mean]\";dni\n").separator, ';') << "a comma within quotes separates nothing";
}

TEST_F(Table, RowRefusals) {
    EXPECT_EQ(row_refusal("time,ghi\n2016-06-01T00:00,1\n2016-06-01T00:01\n"), "3: 1 cells; the header has 2");
    EXPECT_EQ(row_refusal("time,ghi\n2016-06-01T00:00,\"12\"7\n"), "2: the quoted cell '\"12\"7' goes on after its closing quote");
    // Cells the header does not name are refused, unless it names only the first cells of every row (--short-header,
    // as MIDC's raw files need): then the first row sets the count of every row.
    const std::string longRows = "time,ghi\n2016-06-01T00:00,1,7\n2016-06-01T00:01,1\n";
    EXPECT_EQ(row_refusal(longRows), "2: 3 cells; the header has 2 (where it names only the first cells of every row, give "
                                     "--short-header)");
    EXPECT_EQ(row_refusal(longRows, true), "3: 2 cells; the first row has 3");
    EXPECT_EQ(row_refusal("time,ghi\n2016-06-31T00:00,1\n"),
              "2: time '2016-06-31T00:00' is not a date and time such as 2016-06-01T00:00 or 2016-06-01 00:00:00 (an "
              "offset such as +01:00 or Z may follow; seconds, where given, must be 00: a row is one minute)");
    EXPECT_EQ(row_refusal("time,ghi\n2016-06-01T00:00,1..2\n"), "2: '1..2' in column 'ghi' is not a number");
    EXPECT_EQ(row_refusal("time,ghi,note\n2016-06-01T00:00,5,anything\n"), "no refusal") << "unused cells are not read";
    // The length is given because the text holds a NUL, at which a plain literal would end. 9
    // characters of header line, 16 of time, a comma and the 4 of the cell make 30, so the last
    // line goes without its newline.
    EXPECT_EQ(row_refusal(std::string("time,ghi\n2016-06-01T00:00,1\0\tx\n", 30)),
              "2: '1\\x00\\tx' in column 'ghi' is not a number") << "control characters shown";
    // The cell has 101 characters; the message shows the first 60 and three dots.
    EXPECT_EQ(row_refusal("time,ghi\n2016-06-01T00:00," + std::string(100, '7') + "x\n"),
              "2: '" + std::string(60, '7') + "...' in column 'ghi' is not a number") << "long texts cut";
}

// Local standard time: a date and a clock column named by its zone, or year, day of year and an HHMM clock behind an
// unnamed index column; -7999 is missing; every time comes out in UTC.
TEST_F(Table, LocalStandardTimeBecomesUtc) {
    // MST is UTC-7, so 7 hours are added: 00:00 becomes 07:00, and 17:59 becomes 00:59 on the next
    // day.
    const std::string dateAndClock = "DATE (MM/DD/YYYY),MST,Global PSP [W/m^2]\n"
                                     "10/14/2018,00:00,-7.5\n"
                                     "10/14/2018,17:59:00,-7999\n";
    convert(dateAndClock, {Quantity::GSW});
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0].time, "2018-10-14 07:00");
    EXPECT_EQ(rows.rows[0].values, std::vector<std::string>{"-7.5"});
    EXPECT_EQ(rows.rows[1].time, "2018-10-15 00:59");
    EXPECT_EQ(rows.rows[1].values, std::vector<std::string>{""});

    // Captured rows add up over conversions; without this the next count would be 4.
    rows.rows.clear();
    // The header starts with a comma, so its first cell has no name and is left unused. The clock
    // needs no leading zeros: 0 is 00:00. Day 319 of 2019 is 15 November, and CST, UTC-6, moves
    // 23:59 to 05:59 on the 16th.
    const std::string yearDayClock = ",Year,DOY,CST,Direct Normal [W/m^2]\n"
                                     "0,2019,319,0,1.5\n"
                                     "0,2019,319,2359,2.5\n";
    convert(yearDayClock, {Quantity::DIR});
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0].time, "2019-11-15 06:00");
    EXPECT_EQ(rows.rows[1].time, "2019-11-16 05:59");

    // --utc-offset for a clock column without a zone in its name, and in place of the zone of its name.
    rows.rows.clear();
    // Offsets are in minutes east of UTC and are taken away: 23:30 less 5:30 is 18:00.
    convert("Date,Time,GHI\n2020-01-31,23:30,5\n", {Quantity::GSW}, {}, 5 * 60 + 30);
    EXPECT_EQ(rows.rows.at(0).time, "2020-01-31 18:00");
    // The given offset wins over the zone in the name: -300 minutes, where CST alone gives -360.
    EXPECT_EQ(header(yearDayClock, {}, -5 * 60).utcOffset, -5 * 60);
    EXPECT_EQ(header(yearDayClock).timeSource, "columns 'Year', 'DOY' and 'CST', local standard time UTC-6");
}

TEST_F(Table, RefusesLocalTimesItCannotPlace) {
    // A zone is never assumed, not even UTC: a clock without one is refused at the header, before
    // a row is read.
    EXPECT_EQ(header_refusal("Date,Time,GHI\n2020-01-31,23:30,5\n"),
              "1: the clock column 'Time' names no time zone (such as MST or CST): give the offset of the table's local "
              "standard time with --utc-offset HOURS (east of UTC, e.g. -7)");
    EXPECT_EQ(header_refusal("Date,GHI\n2020-01-31,5\n"),
              "1: a date column without a clock column; name it with --column clock=NAME (the header has 'Date', 'GHI')");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"DATE,MST,GHI\n13/14/2018,00:00,1\n", "2: date '13/14/2018' is not MM/DD/YYYY or YYYY-MM-DD"},
        {"DATE,MST,GHI\n10/14/2018,00:00:59,1\n",
         "2: clock '00:00:59' is not HH:MM or HHMM from 00:00 to 23:59 (seconds, where given, must be 00: a row is one minute)"},
        {"DATE,MST,GHI\n10/14/2018,2400,1\n",
         "2: clock '2400' is not HH:MM or HHMM from 00:00 to 23:59 (seconds, where given, must be 00: a row is one minute)"},
        {"Year,DOY,MST,GHI\n2018,366,0,1\n", "2: year '2018' and day of year '366' give no day from 1900 to 2099"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(refusal_of([&] { convert(text, {Quantity::GSW}); }), message);
}

}  // namespace
}  // namespace skyflag
