// The names table and the units of table headers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "import/quantity.h"
#include "import/unit.h"

namespace skyflag {
namespace {

struct NameCase {
    const char* header;
    // Empty when the header must not be recognised as any known column.
    std::optional<ColumnKind> kind;
};

// The text between brackets, bytes outside ASCII as \xNN.
void print_text(const char* text, std::ostream* os) {
    *os << '[';
    for (const char* c = text; *c != '\0'; ++c) {
        // Plain char may be signed, which would make bytes from 0x80 up negative and pass them as
        // ASCII. The degree sign in UTF-8 comes out as \xC2\xB0.
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x80) {
            *os << *c;
        } else {
            *os << "\\x" << std::hex << std::uppercase << static_cast<int>(byte) << std::dec;
        }
    }
    *os << ']';
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase; otherwise the parameter would be shown as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { print_text(c.header, os); }

class HeaderName : public ::testing::TestWithParam<NameCase> {};

TEST_P(HeaderName, FindsItsKind) {
    // The split leaves the blank before the bracket in the name, "SWD " for the first irradiance
    // case, so the lookup has to cope with surrounding blanks.
    EXPECT_EQ(kind_by_name(split_unit(GetParam().header).name), GetParam().kind) << GetParam().header;
}

// Besides plain names, the cases vary letter case, blanks, hyphens and underscores. The last three
// expect no kind, with or without a unit in brackets.
INSTANTIATE_TEST_SUITE_P(
    PangaeaAndCsv, HeaderName,
    ::testing::Values(NameCase{"Date/Time", ColumnKind::Time}, NameCase{"SWD [W/m**2]", ColumnKind::Global},
                      NameCase{"DIR [W/m**2]", ColumnKind::Direct}, NameCase{"DIF [W/m**2]", ColumnKind::Diffuse},
                      NameCase{"LWD [W/m**2]", ColumnKind::DownLongwave}, NameCase{"T2 [°C]", ColumnKind::AirTemperature},
                      NameCase{"PoPoPoPo [hPa]", ColumnKind::Pressure}, NameCase{"GHI", ColumnKind::Global},
                      NameCase{"dni", ColumnKind::Direct}, NameCase{"DHI (W/m2)", ColumnKind::Diffuse},
                      NameCase{"direct_h", ColumnKind::DirectHorizontal}, NameCase{"dw_solar", ColumnKind::Global},
                      NameCase{"Air Temperature", ColumnKind::AirTemperature},
                      NameCase{"relative-humidity", ColumnKind::Humidity}, NameCase{" uw_dometemp ", ColumnKind::UpDome},
                      NameCase{"timestamp", ColumnKind::Time}, NameCase{"Height [m]", std::nullopt},
                      NameCase{"Std dev [±]", std::nullopt}, NameCase{"wind_speed", std::nullopt}));

// A lookup returns a single kind, so a name listed under two kinds fails for at least one of its
// rows. The last two checks show that a key matches in capitals, but that part of a key is not
// enough.
TEST(NamesTable, EveryNameAndKeyBelongsToOneKindOnly) {
    for (const ColumnNames& row : names_table()) {
        EXPECT_EQ(kind_by_key(row.key), row.kind) << row.key;
        for (std::string_view name : row.names) EXPECT_EQ(kind_by_name(name), row.kind) << name;
    }
    EXPECT_EQ(kind_by_key("AIR-TEMPERATURE"), ColumnKind::AirTemperature);
    EXPECT_EQ(kind_by_key("temperature"), std::nullopt);
}

// The names the man page lists for a key: the text of its entry after the last ": ", words split at ", ".
std::vector<std::string> documented_names(const std::string& page, std::string_view key) {
    std::string text;
    for (std::size_t i = 0; i < page.size(); ++i) {
        // Drops a backslash only when a hyphen follows, and the hyphen itself is kept on the next
        // pass. The size test comes before the look ahead, so a backslash at the very end is
        // copied.
        if (page[i] != '\\' || i + 1 == page.size() || page[i + 1] != '-') text += page[i];  // "\-" is a "-"
    }
    std::string start = ".TP\n.B ";
    start += key;
    // The line end closes the key, so a key that is the beginning of a longer one does not match
    // the longer one's entry.
    start += "\n";
    std::size_t at = text.find(start);
    if (at == std::string::npos) return {};
    at += start.size();
    // The entry runs to the next line that starts with a dot. If there is none, the count becomes
    // very large and substr stops at the end of the page.
    std::string entry = text.substr(at, text.find("\n.", at) - at);
    // Joins wrapped lines, so a name broken across two lines is whole again. An entry "x: a,\nb c"
    // becomes "x: a, b c" and yields "a" and "b c".
    for (char& c : entry) c = c == '\n' ? ' ' : c;
    std::istringstream names(entry.substr(entry.rfind(": ") + 2));
    std::vector<std::string> list;
    for (std::string name; std::getline(names, name, ',');) list.push_back(name.substr(name.find_first_not_of(' ')));
    return list;
}

// Compares whole vectors, so the page must list the names in the table's order as well as in full.
// An unreadable page gives empty lists, which fail for any row that has names.
TEST(NamesTable, IsTheManPagesTable) {
    std::ifstream in(SKYFLAG_SOURCE_DIR "/man/skyflag-import.1");
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const ColumnNames& row : names_table()) {
        EXPECT_EQ(documented_names(page, row.key), std::vector<std::string>(row.names.begin(), row.names.end())) << row.key;
    }
}

TEST(HeaderUnit, SplitsFromTheName) {
    EXPECT_EQ(split_unit("SWD [W/m**2]").name, "SWD ");
    EXPECT_EQ(split_unit("SWD [W/m**2]").unit, "W/m**2");
    EXPECT_EQ(split_unit("temp (degC) ").unit, "degC");
    EXPECT_EQ(split_unit("GHI").unit, "");
    EXPECT_EQ(split_unit("[K]").name, "[K]") << "a header that is only a unit is a name";
}

struct UnitCase {
    Quantity quantity;
    const char* text;
    // Empty when the text is not accepted as a unit of this quantity.
    std::optional<Unit> unit;
};

void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << field_name(c.quantity);
    print_text(c.text, os);
}

// Holds no state; each case brings its quantity along because the same text can be valid for one
// and not for another, as "K" is for LWuTd but not for GSW.
class UnitText : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitText, ReadsAsUnitOfItsQuantity) {
    EXPECT_EQ(read_unit(GetParam().quantity, GetParam().text), GetParam().unit) << GetParam().text;
}

// The literal "\xB0" "C" is in two pieces because a hex escape takes every hex digit that follows,
// and C is one. It stands for the degree sign as a single Latin-1 byte, next to the UTF-8 form in
// the first case. An empty text is expected to mean the standard unit.
INSTANTIATE_TEST_SUITE_P(
    Units, UnitText,
    ::testing::Values(UnitCase{Quantity::Ta, "°C", Unit::Standard}, UnitCase{Quantity::Ta, "deg C", Unit::Standard},
                      UnitCase{Quantity::Ta, "\xB0" "C", Unit::Standard}, UnitCase{Quantity::LWuTd, "K", Unit::Kelvin},
                      UnitCase{Quantity::Ta, "kelvin", Unit::Kelvin}, UnitCase{Quantity::Ta, "°F", std::nullopt},
                      UnitCase{Quantity::RH, "%", Unit::Standard}, UnitCase{Quantity::RH, "1", Unit::Fraction},
                      UnitCase{Quantity::Prs, "hPa", Unit::Standard}, UnitCase{Quantity::Prs, "mbar", Unit::Standard},
                      UnitCase{Quantity::Prs, "kPa", Unit::Kilopascal}, UnitCase{Quantity::Prs, "Pa", Unit::Pascal},
                      UnitCase{Quantity::Prs, "inHg", std::nullopt}, UnitCase{Quantity::GSW, "W/m**2", Unit::Standard},
                      UnitCase{Quantity::LWdn, "W m-2", Unit::Standard}, UnitCase{Quantity::DIR, "", Unit::Standard},
                      UnitCase{Quantity::GSW, "kW/m2", std::nullopt}, UnitCase{Quantity::GSW, "K", std::nullopt}));

}  // namespace
}  // namespace skyflag
