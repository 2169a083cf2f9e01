// Coordinates from metadata lines and from --site.
#include <gtest/gtest.h>

#include "import/import_error.h"
#include "import/site.h"

namespace skyflag {
namespace {

TEST(MetadataSite, ReadsThePangaeaEventLine) {
    Site site;
    // The number ends where its digits do: the unit "m" and the next " * " are not part of it.
    read_site_keys("Event(s):\tCAB * LATITUDE: 51.968200 * LONGITUDE: 4.928000 * ELEVATION: 0.0 m * LOCATION: Cabauw",
                   site);
    EXPECT_EQ(site.latitude, 51.9682);
    EXPECT_EQ(site.longitude, 4.928);
    EXPECT_EQ(site.elevation, 0.0);
}

TEST(MetadataSite, ReadsCommentLinesAndKeepsTheFirstValues) {
    Site site;
    // All three calls fill the same site. Either "=" or ":" may follow a key, letter case does not
    // matter, and altitude counts as elevation. The later 10.0 leaves -89.983 in place.
    read_site_keys("# latitude = -89.983", site);
    read_site_keys("# Longitude: -24.8, altitude: 2835 m", site);
    read_site_keys("# LATITUDE: 10.0", site);
    EXPECT_EQ(site.latitude, -89.983);
    EXPECT_EQ(site.longitude, -24.8);
    EXPECT_EQ(site.elevation, 2835.0);
}

TEST(MetadataSite, TakesNoKeyInsideOtherWordsOrWithoutANumber) {
    Site site;
    // Since a value once taken is kept, checking after the last call covers all three lines.
    read_site_keys("Coverage:\tMINIMUM LATITUDE: 10.0 * MAXIMUM LONGITUDE: 20.0", site);
    read_site_keys("Comment: LATITUDE: unknown", site);
    read_site_keys("PALEOLATITUDE: 5", site);
    EXPECT_FALSE(site.latitude);
    EXPECT_FALSE(site.longitude);
}

TEST(SiteOption, ReadsTwoOrThreeNumbers) {
    const Site site = parse_site_option("37.7,-105.92,2317");
    EXPECT_EQ(site.latitude, 37.7);
    EXPECT_EQ(site.longitude, -105.92);
    EXPECT_EQ(site.elevation, 2317.0);
    // The limits themselves, -90 and 180, are accepted, and elevation may be left out.
    EXPECT_FALSE(parse_site_option("-90,180").elevation);
    EXPECT_EQ(parse_site_option("37.7, -105.92").longitude, -105.92);
}

TEST(SiteOption, RefusesOtherTexts) {
    // Besides wrong counts and separators, these include values just out of range and "nan", which
    // some number readers accept.
    for (const char* text : {"", "37.7", "37.7,", "37.7,-105.92,2317,1", "37.7;-105.92", "91,0", "0,-181", "north,west", "nan,0"}) {
        try {
            parse_site_option(text);
            ADD_FAILURE() << text;
        } catch (const ImportError& e) {
            // A bad option is a usage error, unlike a refused input file, which reports BadInput.
            EXPECT_EQ(e.status(), ImportStatus::Usage);
            EXPECT_NE(std::string(e.what()).find("--site"), std::string::npos);
        }
    }
}

TEST(Site, SamePlaceWithinAThousandthOfADegree) {
    const Site a{51.9682, 4.928, 0.0};
    // The differences are 0.0002 and 0.0005 degrees; 5 m of elevation does not count. Below,
    // 0.0018 degrees is too far, and a site without coordinates contradicts none.
    EXPECT_TRUE(a.same_place(Site{51.968, 4.9275, 5.0}));
    EXPECT_FALSE(a.same_place(Site{51.97, 4.928, 0.0}));
    EXPECT_TRUE(a.same_place(Site{}));
    EXPECT_EQ(to_text(Site{37.7, -105.92, 2317.0}), "37.7 N, 105.92 W, 2317 m");
}

}  // namespace
}  // namespace skyflag
