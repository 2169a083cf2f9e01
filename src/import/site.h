#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skyflag {

// Where the station stands: latitude in degrees north, longitude in degrees east (west negative), elevation in
// metres above sea level; each may be unknown.
struct Site {
    std::optional<double> latitude, longitude, elevation;

    bool located() const { return latitude && longitude; }
    // The values of `other` where it knows them, these elsewhere.
    Site overridden_by(const Site& other) const;
    // Whether two sites are one station: latitudes and longitudes known in both agree within 0.001 degrees.
    bool same_place(const Site& other) const;
};

// "LAT,LON" or "LAT,LON,ELEV" of --site; refuses (ImportError, Usage) another text or a coordinate out of range.
Site parse_site_option(std::string_view text);

// Takes the coordinates a metadata line gives as "LATITUDE: 51.968200", "LONGITUDE: 4.928000", "ELEVATION: 0.0 m"
// (also ALTITUDE; any case; ":" or "="; a key at the start of the line or after a "*", "#", tab, "," or ";") into
// the site, where it does not know them yet.
void read_site_keys(std::string_view line, Site& site);

// "37.7 N, 105.92 W, 2317 m" for messages and comments.
std::string to_text(const Site& site);

}  // namespace skyflag
