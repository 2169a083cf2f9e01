/*
 * Reads, merges, compares and prints station coordinates. They come either from the --site option,
 * which is parsed strictly and refused on any error, or from metadata lines, where a text that
 * does not fit is simply passed over. Metadata is gathered line by line into one Site, and the
 * first value found for a coordinate stays. A coordinate not found remains unknown, and merging
 * and comparing treat it so.
 */
#include "import/site.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "import/import_error.h"

namespace skyflag {

namespace {

constexpr double kSamePlace = 0.001;

// Text after the number is ignored, so "0.0 m" gives 0. The plus sign is dropped by hand because
// std::from_chars does not accept one.
std::optional<double> number_at_start(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text.remove_prefix(first);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool valid_latitude(double v) { return v >= -90.0 && v <= 90.0; }
bool valid_longitude(double v) { return v >= -180.0 && v <= 180.0; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The value after `key` (upper case) where the line holds it as a key: at its start or after a separator, then
// ":" or "=".
std::optional<double> key_value(std::string_view line, std::string_view key) {
    // The copy has the same length as the line, so positions found in it also hold in the original
    // line, from which the number is read.
    std::string upperLine(line.size(), ' ');
    for (std::size_t i = 0; i < line.size(); ++i) upperLine[i] = upper(line[i]);
    for (std::size_t at = upperLine.find(key); at != std::string::npos; at = upperLine.find(key, at + 1)) {
        std::size_t before = at;
        while (before > 0 && upperLine[before - 1] == ' ') --before;
        // Blanks before the key are skipped first, so what counts is the character before them: "#
        // LATITUDE: 51.9" is accepted after "#", while "MY LATITUDE: 51.9" is not, as "Y" is no
        // separator.
        const bool keyStart = before == 0 || std::string_view("*#\t,;").find(upperLine[before - 1]) != std::string_view::npos;
        std::size_t after = at + key.size();
        while (after < upperLine.size() && upperLine[after] == ' ') ++after;
        if (!keyStart || after == upperLine.size() || (upperLine[after] != ':' && upperLine[after] != '=')) continue;
        // A key without a readable number does not end the search; a later occurrence in the same
        // line may still give one.
        if (const auto value = number_at_start(line.substr(after + 1))) return value;
    }
    return std::nullopt;
}

}  // namespace

// Decided for each coordinate by itself, so the result can mix both sites, such as a position from
// one and an elevation from the other.
Site Site::overridden_by(const Site& other) const {
    return {other.latitude ? other.latitude : latitude, other.longitude ? other.longitude : longitude,
            other.elevation ? other.elevation : elevation};
}

bool Site::same_place(const Site& other) const {
    const auto agree = [](const std::optional<double>& a, const std::optional<double>& b) {
        // An unknown coordinate agrees with anything, so two sites without a common known
        // coordinate count as one place. Elevation is not compared.
        return !a || !b || std::fabs(*a - *b) <= kSamePlace;
    };
    return agree(latitude, other.latitude) && agree(longitude, other.longitude);
}

Site parse_site_option(std::string_view text) {
    Site site;
    std::optional<double>* parts[] = {&site.latitude, &site.longitude, &site.elevation};
    std::size_t count = 0;
    std::string_view rest = text;
    for (;;) {
        const std::size_t comma = rest.find(',');
        std::string_view part = rest.substr(0, comma);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        double value = 0.0;
        const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
        // The count is tested first, because a fourth part would otherwise be stored past the end
        // of parts. The number must fill its part, so "37.7N" is refused, and so is the empty part
        // after a trailing comma.
        if (count == 3 || part.empty() || result.ec != std::errc() || result.ptr != part.data() + part.size() ||
            !std::isfinite(value)) {
            throw ImportError(ImportStatus::Usage, "--site takes LAT,LON or LAT,LON,ELEV (degrees north, degrees east, "
                                                   "metres), not " + quote(text));
        }
        *parts[count++] = value;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (count < 2) {
        throw ImportError(ImportStatus::Usage, "--site takes LAT,LON or LAT,LON,ELEV, not " + quote(text));
    }
    // Both can be dereferenced here, since at least two parts were stored, in the order latitude,
    // longitude.
    if (!valid_latitude(*site.latitude) || !valid_longitude(*site.longitude)) {
        throw ImportError(ImportStatus::Usage, "--site: latitude must lie within -90..90 and longitude within -180..180 "
                                               "(degrees east, west negative), not " + quote(text));
    }
    return site;
}

void read_site_keys(std::string_view line, Site& site) {
    if (!site.latitude) site.latitude = key_value(line, "LATITUDE");
    if (!site.longitude) site.longitude = key_value(line, "LONGITUDE");
    if (!site.elevation) site.elevation = key_value(line, "ELEVATION");
    // ALTITUDE is only a fallback: if a line gives both, ELEVATION wins.
    if (!site.elevation) site.elevation = key_value(line, "ALTITUDE");
}

std::string to_text(const Site& site) {
    char text[96];
    if (!site.located()) return "unknown site";
    // The sign becomes a letter, so the absolute value is printed: 37.7 and -105.92 give "37.7 N,
    // 105.92 W". Zero prints as N or E.
    const int n = std::snprintf(text, sizeof text, "%.6g %c, %.6g %c", std::fabs(*site.latitude),
                                *site.latitude < 0 ? 'S' : 'N', std::fabs(*site.longitude), *site.longitude < 0 ? 'W' : 'E');
    std::string out(text, static_cast<std::size_t>(n));
    if (site.elevation) {
        std::snprintf(text, sizeof text, ", %.6g m", *site.elevation);
        out += text;
    }
    return out;
}

}  // namespace skyflag
