// ARM radiometer files (netCDF): the time from base_time and time_offset, the site, every quantity by its
// variable name and units, missing values, and the files and variables the reader refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "import/arm_netcdf.h"
#include "import/captured_rows.h"
#include "import/netcdf/arm_file.h"
#include "import/netcdf/time_units.h"
#include "import/refusal.h"
#include "support/scratch_dir.h"

namespace skyflag {
namespace {

using testing::ArmNetcdf;
using testing::CapturedRows;
using testing::refusal_of;
using testing::ScratchDir;

class ArmFileTest : public ::testing::Test {
protected:
    // The rows of the fixture with the quantities it holds as columns.
    CapturedRows convert() {
        file.write(dir.path("day.cdf"));
        const ArmFile arm(dir.path("day.cdf"));
        std::vector<Quantity> columns;
        for (const ArmQuantity& q : arm.quantities()) columns.push_back(q.quantity);
        CapturedRows rows;
        arm.convert(columns, rows, {});
        return rows;
    }
    std::string refusal() {
        return refusal_of([&] { convert(); });
    }

    ArmNetcdf file;
    ScratchDir dir;
};

TEST_F(ArmFileTest, ReadsEveryQuantityByItsVariableNameInTheOrderOfTheColumnSettings) {
    // Listed out of order, with the second names of downwelling longwave and its pyrgeometer temperatures.
    file.variables = {
        {"inst_up_long_dome_temp", "K", {275.5f}, {}, {}},
        {"atmos_pressure", "kPa", {97.3f}, {}, {}},
        {"rh_mean", "%", {55.5f}, {}, {}},
        {"temp_mean", "degC", {3.25f}, {}, {}},
        {"up_long_hemisp", "W/m^2", {320.0f}, {}, {}},
        {"down_long_hemisp", "W/m2", {260.5f}, {}, {}},
        {"up_short_hemisp", "W/m^2", {0.5f}, {}, {}},
        {"short_direct_normal", "W/m^2", {0.25f}, {}, {}},
        {"down_short_diffuse_hemisp", "W/m^2", {-4.4141f}, {}, {}},
        {"down_short_hemisp", "W/m^2", {-8.2072f}, {}, {}},
        {"inst_down_long_case_temp", "K", {272.1f}, {}, {}},
        {"inst_down_long_dome_temp", "K", {272.2f}, {}, {}},
        {"inst_up_long_case_temp", "K", {275.4f}, {}, {}},
        {"logger_temp", "degC", {20.0f}, {}, {}},
    };
    file.offsets = {0};
    file.write(dir.path("day.cdf"));
    const ArmFile arm(dir.path("day.cdf"));
    ASSERT_EQ(arm.quantities().size(), 13u);
    for (int a = 1; a <= kQuantityCount; ++a) EXPECT_EQ(arm.quantities()[a - 1].quantity, quantity_number(a));
    EXPECT_EQ(arm.find(Quantity::LWdn)->variable.name, "down_long_hemisp");
    EXPECT_EQ(arm.find(Quantity::Prs)->unit, Unit::Kilopascal);
    EXPECT_EQ(arm.find(Quantity::LWuTd)->unit, Unit::Kelvin);
    EXPECT_EQ(arm.find(Quantity::Ta)->unit, Unit::Standard);
    EXPECT_EQ(arm.site().latitude, 36.605) << "a single-precision coordinate as the file shows it";
    EXPECT_EQ(arm.site().longitude, -97.485);
    EXPECT_EQ(arm.site().elevation, 318.0);

    // The columns asked for, in their order; a quantity the file lacks is empty.
    CapturedRows rows;
    arm.convert(std::vector<Quantity>{Quantity::GSW, Quantity::DIF, Quantity::Prs, Quantity::LWdTc, Quantity::LWuTd},
                rows, {});
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].time, "2004-01-01 00:00");
    EXPECT_EQ(rows.rows[0].values, (std::vector<std::string>{"-8.2072", "-4.4141", "97.3", "272.1", "275.5"}));
}

TEST_F(ArmFileTest, TimeIsBaseTimePlusTheOffsetInTheMinuteItFallsIn) {
    struct Case {
        double baseTime;
        std::string baseUnits;
        std::string offsetUnits;
        std::vector<double> offsets;
        std::vector<std::string> times;
    };
    const Case cases[] = {
        // base_time not at midnight: 2003-12-31 23:02, the first record an hour later less two minutes.
        {1072911720, "seconds since 1970-1-1 0:00:00 0:00", "seconds since 2003-12-31 23:02:00 0:00", {3480, 3540},
         {"2004-01-01 00:00", "2004-01-01 00:01"}},
        // Seconds within a minute fall in that minute; a bare unit counts from base_time too.
        {1072915200, "seconds since 1970-01-01T00:00:00Z", "s", {59.5, 60, 179.9}, {"2004-01-01 00:00", "2004-01-01 00:01", "2004-01-01 00:02"}},
        // Minutes of offset; base_time counted from another reference with a zone.
        {0, "seconds since 2004-01-01 01:00:00 +01:00", "minutes since 2004-01-01 00:00:00 0:00", {1439},
         {"2004-01-01 23:59"}},
    };
    for (const Case& c : cases) {
        file.baseTime = c.baseTime;
        file.baseUnits = c.baseUnits;
        file.offsetUnits = c.offsetUnits;
        file.offsets = c.offsets;
        for (auto& v : file.variables) v.values.resize(c.offsets.size(), 1.0f);
        std::vector<std::string> times;
        for (const auto& row : convert().rows) times.push_back(row.time);
        EXPECT_EQ(times, c.times) << c.baseUnits << " / " << c.offsetUnits;
    }
}

TEST_F(ArmFileTest, MissingValueFillValueMinus9999AndNotANumberAreMissing) {
    file.offsets = {0, 60, 120, 180, 240, 300};
    const float nan = std::nanf("");
    file.variables = {
        // -9999 and NaN are missing without any attribute; -998 is a value.
        {"down_short_hemisp", "W/m^2", {-9999.0f, nan, -998.0f, 1.5f, -7999.0f, 2.0f}, {}, {}},
        // The attributes' values mark missing ones.
        {"short_direct_normal", "W/m^2", {-55.0f, 66.0f, 1.0f, 2.0f, 3.0f, 4.0f}, -55.0f, 66.0f},
        // Records never written hold the library's default fill.
        {"down_short_diffuse_hemisp", "W/m^2", {5.0f, 6.0f}, {}, {}},
    };
    const CapturedRows rows = convert();
    ASSERT_EQ(rows.rows.size(), 6u);
    // Columns GSW, DIF, DIR.
    const std::vector<std::vector<std::string>> expected = {
        {"", "5", ""}, {"", "6", ""}, {"-998", "", "1"}, {"1.5", "", "2"}, {"", "", "3"}, {"2", "", "4"}};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows.rows[i].values, expected[i]) << i;
}

TEST_F(ArmFileTest, RefusesAUnitItCannotConvertNamingTheVariable) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"down_short_hemisp", "mV"},
        {"inst_down_long_shaded_case_temp", "degF"},
        {"short_direct_normal", std::nullopt},
    };
    for (const auto& [name, units] : cases) {
        file = ArmNetcdf();
        file.variable(name).units = units;
        const std::string message = refusal();
        EXPECT_NE(message.find("variable '" + name + "'"), std::string::npos) << message;
    }
    file = ArmNetcdf();
    file.variable("inst_down_long_shaded_case_temp").units = "degF";
    EXPECT_EQ(refusal(), " variable 'inst_down_long_shaded_case_temp' is in 'degF', which skyflag cannot convert to "
                         "degrees Celsius (downward pyrgeometer case temperature)");
}

TEST_F(ArmFileTest, RefusesFilesWithoutUsableTimeVariables) {
    const std::pair<void (*)(ArmNetcdf&), std::string> cases[] = {
        {[](ArmNetcdf& f) { f.baseUnits = "days"; },
         " variable 'base_time' needs units such as 'seconds since 1970-1-1 0:00:00 0:00', not 'days'"},
        {[](ArmNetcdf& f) { f.offsetUnits = "seconds since 2004-01-02 00:00:00"; },
         " variable 'time_offset' counts from 'seconds since 2004-01-02 00:00:00', base_time gives 1072915200 "
         "seconds since 1970: the two disagree"},
        {[](ArmNetcdf& f) { f.offsetUnits = "fortnights"; },
         " variable 'time_offset' needs units such as 'seconds since 2004-01-01 00:00:00 0:00', not 'fortnights'"},
    };
    for (const auto& [change, message] : cases) {
        file = ArmNetcdf();
        change(file);
        EXPECT_EQ(refusal(), message);
    }
}

// Files the fixture writer cannot make: written with the library directly.
class ArmFileShapes : public ::testing::Test {
protected:
    // A file with base_time (unless left out), time_offset of `offsetType` along `time`, and down_short_hemisp
    // along time, or along time and a second dimension.
    std::string refusal(bool baseTime, nc_type offsetType, bool twoDimensional) {
        const std::string path = dir.path("odd.nc");
        int file = 0, time = 0, other = 0, id = 0;
        nc_create(path.c_str(), NC_CLOBBER, &file);
        nc_def_dim(file, "time", 2, &time);
        nc_def_dim(file, "bound", 2, &other);
        if (baseTime) {
            nc_def_var(file, "base_time", NC_INT, 0, nullptr, &id);
            nc_put_att_text(file, id, "units", 30, "seconds since 1970-01-01 00:00");
        }
        nc_def_var(file, "time_offset", offsetType, 1, &time, &id);
        nc_put_att_text(file, id, "units", 1, "s");
        const int dims[2] = {time, other};
        nc_def_var(file, "down_short_hemisp", NC_FLOAT, twoDimensional ? 2 : 1, dims, &id);
        nc_put_att_text(file, id, "units", 5, "W/m^2");
        nc_close(file);
        return refusal_of([&] { ArmFile{path}; });
    }
    ScratchDir dir;
};

TEST_F(ArmFileShapes, RefusesMissingTimeVariablesTimeOfTextAndQuantitiesOfAnotherShape) {
    EXPECT_EQ(refusal(false, NC_DOUBLE, false), " no variable 'base_time' (the time of the first record)");
    EXPECT_EQ(refusal(true, NC_CHAR, false), " variable 'time_offset' must hold one number per record");
    EXPECT_EQ(refusal(true, NC_DOUBLE, true),
              " variable 'down_short_hemisp' must hold one number per record, along time_offset's dimension");
}

TEST(ArmFileInput, RefusesWhatIsNotNetcdf) {
    ScratchDir dir;
    dir.write("text.cdf", "year,ghi\n2004,5\n");
    EXPECT_EQ(refusal_of([&] { ArmFile{dir.path("text.cdf")}; }).find(" cannot be read as netCDF: "), 0u);
}

// The library reads values beyond the end of a cut file as zeros: a file shorter than its variables need is
// refused, by however many bytes it is cut, naming the variable whose values are cut first.
TEST(ArmFileInput, RefusesAFileCutShort) {
    ScratchDir dir;
    ArmNetcdf day;
    day.write(dir.path("whole.cdf"));
    const std::string whole = dir.read("whole.cdf");
    const auto cut_at = [&](std::size_t cut) { return " truncated: the file ends at byte " + std::to_string(whole.size() - cut); };
    // Records of 20 bytes: time_offset (8 bytes), then the three measured variables (4 bytes each).
    const std::pair<std::size_t, std::string> cases[] = {
        {1, cut_at(1) + ", before the end of the values of variable 'inst_down_long_shaded_case_temp' (record 3 of 3)"},
        {20, cut_at(20) + ", before the end of the values of variable 'time_offset' (record 3 of 3)"},
        {31, cut_at(31) + ", before the end of the values of variable 'down_short_hemisp' (record 2 of 3)"},
    };
    for (const auto& [cut, message] : cases) {
        dir.write("cut.cdf", whole.substr(0, whole.size() - cut));
        EXPECT_EQ(refusal_of([&] { ArmFile{dir.path("cut.cdf")}; }), message) << cut;
    }
    for (std::size_t cut = 1; cut <= 76; ++cut) {  // every byte of the values: four scalars and three records
        dir.write("cut.cdf", whole.substr(0, whole.size() - cut));
        EXPECT_NE(refusal_of([&] { ArmFile{dir.path("cut.cdf")}; }), "no refusal") << cut;
    }
    // netCDF-4 (HDF5): the superblock gives the file's size.
    day.netcdf4 = true;
    day.write(dir.path("whole.nc"));
    const std::string hdf5 = dir.read("whole.nc");
    dir.write("cut.nc", hdf5.substr(0, hdf5.size() - 1));
    EXPECT_EQ(refusal_of([&] { ArmFile{dir.path("cut.nc")}; }),
              " truncated: the file ends at byte " + std::to_string(hdf5.size() - 1) + ", its HDF5 superblock gives it " +
                  std::to_string(hdf5.size()) + " bytes");
}

// The library allocates what a classic header's counts ask for: counts beyond the file are refused first.
TEST(ArmFileInput, RefusesAHeaderWhoseCountsDoNotFitInTheFile) {
    ScratchDir dir;
    ArmNetcdf day;
    day.write(dir.path("whole.cdf"));
    const std::string whole = dir.read("whole.cdf");
    const auto patched = [&](const std::string& after, std::size_t skip, const std::string& count) {
        std::string bytes = whole;
        bytes.replace(bytes.find(after) + after.size() + skip, count.size(), count);
        dir.write("damaged.cdf", bytes);
        return refusal_of([&] { ArmFile{dir.path("damaged.cdf")}; });
    };
    // The dimension count of down_short_hemisp (its name padded to 20 bytes), the variable count after the
    // list's tag, and the length of the name of the first attribute of base_time.
    EXPECT_EQ(patched("down_short_hemisp", 3, std::string("\x7f\xff\xff\xff", 4)),
              " cannot be read as netCDF: a variable's dimensions do not fit in the file");
    EXPECT_EQ(patched(std::string("\0\0\0\x0b", 4), 0, std::string("\x40\0\0\0", 4)),
              " cannot be read as netCDF: 1073741824 variables do not fit in the file");
    EXPECT_EQ(patched(std::string("\0\0\0\x0c\0\0\0\x01", 8), 0, std::string("\x10\0\0\0", 4)),
              " cannot be read as netCDF: the header ends beyond the end of the file");
}

TEST(TimeUnits, ReadsUnitReferenceAndZone) {
    struct Case {
        std::string text;
        std::optional<double> seconds, reference;
    };
    const Case cases[] = {
        {"seconds since 1970-1-1 0:00:00 0:00", 1, 0},
        {"seconds since 2003-12-31 23:02:00 0:00", 1, 1072911720},
        {"minutes since 2004-01-01T00:00Z", 60, 1072915200},
        {"hours since 2004-01-01 01:00:00 +01:00", 3600, 1072915200},
        {"days since 2004-01-01 05:30 +0530", 86400, 1072915200},
        {"s", 1, std::nullopt},
        {"seconds since 2004-01-01", 1, 1072915200},
        {"seconds since 2004-02-30", std::nullopt, std::nullopt},
        {"seconds since 2004-01-01 24:00", std::nullopt, std::nullopt},
        {"seconds after 2004-01-01", std::nullopt, std::nullopt},
        {"unitless", std::nullopt, std::nullopt},
        {"seconds since 2004-01-01 00:00:60", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto units = read_time_units(c.text);
        ASSERT_EQ(units.has_value(), c.seconds.has_value()) << c.text;
        if (!units) continue;
        EXPECT_EQ(units->seconds, *c.seconds) << c.text;
        EXPECT_EQ(units->reference, c.reference) << c.text;
    }
}

}  // namespace
}  // namespace skyflag
