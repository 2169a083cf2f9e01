// The generated skyflag.cnf: every setting read back as written by skyflag's own configuration reader.
#include <gtest/gtest.h>

#include "configuration/configuration_reader.h"
#include "import/configuration_file.h"
#include "import/default_settings.h"
#include "support/scratch_dir.h"
#include "textio/input_file.h"

namespace skyflag {
namespace {

using testing::ScratchDir;

// Settings as skyflag reads them from the file.
Settings read_back(const std::string& path) {
    // A failed read is only recorded by EXPECT_TRUE, so the settings are still returned and
    // expect_same then shows which of them differ.
    const auto file = InputFile::open(path);
    const ConfigurationRead read = read_configuration(*file);
    EXPECT_TRUE(read.read());
    return read.settings;
}

// Compares in groups of fields, and as EXPECT does not stop the test, one run shows each group
// that differs. A field of Settings that is not listed here can go wrong unnoticed, so a new one
// has to be added on both sides of a tie.
void expect_same(const Settings& a, const Settings& b) {
    EXPECT_EQ(a.path, b.path);
    EXPECT_EQ(std::tie(a.slat, a.xlong, a.nh, a.numint, a.numrel, a.dattyp, a.d1, a.d2, a.d3, a.timtyp, a.t1, a.t2, a.ip5),
              std::tie(b.slat, b.xlong, b.nh, b.numint, b.numrel, b.dattyp, b.d1, b.d2, b.d3, b.timtyp, b.t1, b.t2, b.ip5));
    EXPECT_EQ(a.a, b.a);
    EXPECT_EQ(std::tie(a.rhf, a.pflg, a.tflg, a.tdflg, a.tslim, a.dirflg, a.skip, a.dyflg, a.dnflg, a.aflg, a.bdat),
              std::tie(b.rhf, b.pflg, b.tflg, b.tdflg, b.tslim, b.dirflg, b.skip, b.dyflg, b.dnflg, b.aflg, b.bdat));
    EXPECT_EQ(std::tie(a.qclim, a.SWlim, a.qflg, a.trflg), std::tie(b.qclim, b.SWlim, b.qflg, b.trflg));
    EXPECT_EQ(a.cf, b.cf);
    EXPECT_EQ(a.cf2, b.cf2);
    EXPECT_EQ(std::tie(a.cswa, a.cswb, a.minprs, a.dprs), std::tie(b.cswa, b.cswb, b.minprs, b.dprs));
    EXPECT_EQ(std::tie(a.irl1, a.irc1m, a.irc1d, a.difm1, a.difm2, a.difd1, a.difd2),
              std::tie(b.irl1, b.irc1m, b.irc1d, b.difm1, b.difm2, b.difd1, b.difd2));
    EXPECT_EQ(std::tie(a.irl2, a.irc2m, a.irc2d, a.gswm1, a.gswm2, a.gswd1, a.gswd2),
              std::tie(b.irl2, b.irc2m, b.irc2d, b.gswm1, b.gswm2, b.gswd1, b.gswd2));
    EXPECT_EQ(a.enum_, b.enum_);
}

TEST(GeneratedConfiguration, IsReadBackAsWrittenWhateverItsValues) {
    ScratchDir dir;
    Settings s = default_settings();
    // The blank inside the path and the slash at its end must both survive, as the paths are
    // compared exactly.
    s.path = "/data/station one/";
    s.slat = -89.983;
    s.xlong = 166.6692;
    s.nh = 1, s.numint = 5, s.numrel = 9, s.dattyp = 1, s.d1 = 1, s.d2 = 2, s.d3 = 3, s.timtyp = 1, s.t1 = 4, s.t2 = 5;
    // Gives 1 2 0 4 5 0 7 8 0 10 11 0 13: zeros are mixed with distinct column numbers, so a value
    // read into the wrong place shows up.
    for (int i = 1; i <= 13; ++i) s.a[i] = i % 3 == 0 ? 0 : i;
    s.rhf = 1, s.pflg = 1, s.tflg = 0, s.tdflg = 0, s.dirflg = 1;
    s.dprs = 681.3;
    ConfigurationNotes notes;
    // Numbers, a slash and an asterisk in a note could be mistaken for values; the notes are not
    // part of Settings, so they must leave the settings read back unchanged.
    notes.columnSources[1] = "'SWD [W/m**2]' with 3 4 5 numbers, a / and a * in it";
    write_configuration(dir.path("skyflag.cnf"), s, notes);
    expect_same(read_back(dir.path("skyflag.cnf")), s);
}

TEST(GeneratedConfiguration, DefaultPressure) {
    EXPECT_DOUBLE_EQ(standard_pressure(0.0), 1013.25);
    // Anything from 764.15 to 764.25 passes.
    EXPECT_NEAR(standard_pressure(2317.0), 764.2, 0.05);
}

}  // namespace
}  // namespace skyflag
