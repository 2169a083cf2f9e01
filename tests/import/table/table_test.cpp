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
    TableLayout header(const std::string& text, const ColumnChoices& choices = {}) {
        dir.write("table", text);
        LineReader in(dir.path("table"));
        return read_table_header(in, choices);
    }
    std::string header_refusal(const std::string& text, const ColumnChoices& choices = {}) {
        return refusal_of([&] { header(text, choices); });
    }
    // The rows of a table, converted into the given columns.
    void convert(const std::string& text, const std::vector<Quantity>& columns, const ColumnChoices& choices = {}) {
        dir.write("table", text);
        LineReader in(dir.path("table"));
        const TableLayout layout = read_table_header(in, choices);
        TableRows(layout, columns).convert(in, rows);
    }
    std::string row_refusal(const std::string& text) { return refusal_of([&] { convert(text, {Quantity::GSW}); }); }

    ScratchDir dir;
    CapturedRows rows;
};

TEST_F(Table, PangaeaExportGivesSiteColumnsAndUnits) {
    const TableLayout layout = header(kPangaea);
    EXPECT_EQ(layout.site.latitude, 51.9682);
    EXPECT_EQ(layout.site.longitude, 4.928);
    EXPECT_EQ(layout.site.elevation, 0.0);
    EXPECT_EQ(layout.separator, '\t');
    EXPECT_EQ(layout.cells, 9u);
    EXPECT_EQ(layout.timeCell, 0u);
    EXPECT_FALSE(layout.directHorizontal);
    const std::vector<std::pair<Quantity, std::size_t>> found = {{Quantity::GSW, 2}, {Quantity::DIR, 3}, {Quantity::DIF, 4},
                                                                 {Quantity::LWdn, 5}, {Quantity::Ta, 6}, {Quantity::RH, 7},
                                                                 {Quantity::Prs, 8}};
    for (const auto& [q, cell] : found) {
        ASSERT_TRUE(layout.quantities[number_of(q)]) << field_name(q);
        EXPECT_EQ(layout.quantities[number_of(q)]->cell, cell);
        EXPECT_EQ(layout.quantities[number_of(q)]->unit, Unit::Standard);
    }
    EXPECT_EQ(layout.quantities[number_of(Quantity::Ta)]->header, "T2 [°C]");
    EXPECT_FALSE(layout.quantities[number_of(Quantity::SWup)]);
}

TEST_F(Table, PangaeaRowsKeepTheirTextsAndMissEmptyCells) {
    convert(kPangaea, {Quantity::GSW, Quantity::DIF, Quantity::DIR, Quantity::SWup, Quantity::Ta});
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0].time, "2016-06-01 00:00");
    EXPECT_EQ(rows.rows[0].values, (std::vector<std::string>{"-3", "-2", "0", "", "12.3"}));
    EXPECT_EQ(rows.rows[0].line, 7);
    EXPECT_EQ(rows.rows[1].values, (std::vector<std::string>{"", "-2", "1", "", ""}));
}

TEST_F(Table, CsvWithCommentsQuotesUnitsAndOffsets) {
    const std::string csv =
        "# station: somewhere\n# latitude: -23.5\n# longitude: 133.9\n"
        "\"time\", \"ghi (W/m2)\",direct_h,air_temperature (K),rh (1),pressure (Pa),wind_speed\r\n"
        "2016-06-01T09:30+09:30,\"512.5\",100,290.15,0.5,101325,3\r\n"
        "\r\n"
        "2016-06-01T09:31+09:30,NaN,-9999,290.2,0.51,101330.5,\"4,5\"\r\n";
    const TableLayout layout = header(csv);
    EXPECT_EQ(layout.site.latitude, -23.5);
    EXPECT_EQ(layout.separator, ',');
    EXPECT_TRUE(layout.directHorizontal);
    EXPECT_EQ(layout.quantities[number_of(Quantity::Ta)]->unit, Unit::Kelvin);
    EXPECT_EQ(layout.quantities[number_of(Quantity::RH)]->unit, Unit::Fraction);
    EXPECT_EQ(layout.quantities[number_of(Quantity::Prs)]->unit, Unit::Pascal);
    convert(csv, {Quantity::GSW, Quantity::DIR, Quantity::Ta, Quantity::RH, Quantity::Prs});
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0].time, "2016-06-01 00:00");
    EXPECT_EQ(rows.rows[0].values, (std::vector<std::string>{"512.5", "100", "290.15", "0.5", "1013.25"}));
    EXPECT_EQ(rows.rows[1].values, (std::vector<std::string>{"", "", "290.2", "0.51", "1013.305"}));
    EXPECT_EQ(rows.rows[1].line, 7);
}

TEST_F(Table, ColumnOptionsChooseRenameAndLeaveOut) {
    const std::string text = "when;Sun;GHI;DNI;DIRh [W/m2];Temp\n2016-06-01 00:00;1;2;3;4;5\n";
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
    const TableLayout swapped = header("time,GHI,DNI\n", {{ColumnKind::Direct, "GHI"}, {ColumnKind::Global, "DNI"}});
    EXPECT_EQ(swapped.quantities[number_of(Quantity::GSW)]->cell, 2u);
    EXPECT_EQ(swapped.quantities[number_of(Quantity::DIR)]->cell, 1u);
    const TableLayout renamed = header("time,GHI,DIR\n", {{ColumnKind::Global, "DIR"}});
    EXPECT_EQ(renamed.quantities[number_of(Quantity::GSW)]->cell, 2u);
    EXPECT_FALSE(renamed.quantities[number_of(Quantity::DIR)]) << "a chosen column feeds its quantity only";
}

TEST_F(Table, HeaderRefusals) {
    const std::vector<std::tuple<std::string, ColumnChoices, std::string>> cases = {
        {"/* metadata\nLATITUDE: 1\n", {}, "2: the metadata block /* ... is not closed by */"},
        {"# only comments\n\n", {}, "2: no header line: a table needs a line of column names before its rows"},
        {"time ghi dni\n", {}, "1: no column separator (tab, comma or semicolon) in the header line 'time ghi dni'"},
        {"when,ghi\n", {}, "1: no time column; name it with --column time=NAME (the header has 'when', 'ghi')"},
        {"time,ghi\n", {{ColumnKind::Global, "SWD"}}, "1: no column 'SWD' (--column global=SWD); the header has 'time', 'ghi'"},
        {"time,GHI,SWD [W/m**2]\n", {}, "1: two columns for global: 'GHI' and 'SWD [W/m**2]'; choose one with "
                                        "--column global=NAME"},
        {"time,T2 [°F]\n", {}, "1: the unit '°F' of column 'T2 [°F]' is not one of air temperature "
                               "(degrees Celsius or K)"},
        {"time,GHI [kW/m2]\n", {}, "1: the unit 'kW/m2' of column 'GHI [kW/m2]' is not one of global shortwave, downward "
                                   "(W/m2)"},
    };
    for (const auto& [text, choices, message] : cases) EXPECT_EQ(header_refusal(text, choices), message);
}

TEST_F(Table, RowRefusals) {
    EXPECT_EQ(row_refusal("time,ghi\n2016-06-01T00:00,1\n2016-06-01T00:01,1,2\n"), "3: 3 cells; the header has 2");
    EXPECT_EQ(row_refusal("time,ghi\n2016-06-01T00:00,1\n2016-06-01T00:01\n"), "3: 1 cells; the header has 2");
    EXPECT_EQ(row_refusal("time,ghi\n2016-06-31T00:00,1\n"),
              "2: time '2016-06-31T00:00' is not a date and time such as 2016-06-01T00:00 or 2016-06-01 00:00:00 (an "
              "offset such as +01:00 or Z may follow)");
    EXPECT_EQ(row_refusal("time,ghi\n2016-06-01T00:00,1..2\n"), "2: '1..2' in column 'ghi' is not a number");
    EXPECT_EQ(row_refusal("time,ghi,note\n2016-06-01T00:00,5,anything\n"), "no refusal") << "unused cells are not read";
    EXPECT_EQ(row_refusal(std::string("time,ghi\n2016-06-01T00:00,1\0\tx\n", 30)),
              "2: '1\\x00\\tx' in column 'ghi' is not a number") << "control characters shown";
    EXPECT_EQ(row_refusal("time,ghi\n2016-06-01T00:00," + std::string(100, '7') + "x\n"),
              "2: '" + std::string(60, '7') + "...' in column 'ghi' is not a number") << "long texts cut";
}

}  // namespace
}  // namespace skyflag
