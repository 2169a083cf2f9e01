/*
 * Splits one day's records into words once, in the constructor, and renders those words in three
 * import formats on request. The two table writers walk the same column list for their header and
 * for each row, so names and values stay aligned. The station-to-archive writer picks its nine
 * quantities by column number instead, and leaves the case and dome temperatures out. It returns a
 * structure whose own text method produces the file, while the other two return finished text.
 */
#pragma once

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bsrn_text.h"
#include "support/real_day.h"

namespace skyflag::testing {

// The real Alamosa day of the bundled example written in the other formats the importer reads: a PANGAEA export
// (tab-separated, coordinates in its metadata, empty cells for missing values), a CSV file (NaN for missing
// values, no coordinates) and a BSRN station-to-archive file (whole W/m2, as the format holds them).
class AlamosaFiles {
public:
    struct Column {
        const char* pangaea;
        const char* csv;
        int real;  // the real column of the day's records
    };
    // Every quantity of the day, in another order than the day's.
    static constexpr Column kColumns[] = {
        {"SWD [W/m**2]", "GHI", 3},           {"DIR [W/m**2]", "DNI", 7},
        {"DIF [W/m**2]", "DHI", 9},           {"LWD [W/m**2]", "dw_ir", 11},
        {"T2 [°C]", "air_temperature (degC)", 33}, {"RH [%]", "relative_humidity", 35},
        {"PoPoPoPo [hPa]", "pressure (hPa)", 41}, {"SWU [W/m**2]", "uw_solar", 5},
        {"LWU [W/m**2]", "uw_ir", 17},        {"dw_casetemp [°C]", "dw_casetemp", 13},
        {"dw_dometemp [°C]", "dw_dometemp", 15}, {"uw_casetemp [°C]", "uw_casetemp", 19},
        {"uw_dometemp [°C]", "uw_dometemp", 21}};
    // Compared as text with the words of a record, so a value counts as missing when it is spelled
    // exactly like this; another spelling of the same number would pass as a measurement.
    static constexpr const char* kMissing = "-9999.9";

    AlamosaFiles() {
        for (std::size_t i = 0; i < day_.size(); ++i) {
            std::istringstream in(day_.record(i));
            std::vector<std::string> words;
            for (std::string word; in >> word;) words.push_back(word);
            records_.push_back(words);
        }
    }

    std::string pangaea() const {
        std::string text =
            "/* DATA DESCRIPTION:\n"
            "Citation:\tAlamosa one-minute radiation, written for a test\n"
            "Event(s):\tALA * LATITUDE: 37.700000 * LONGITUDE: -105.920000 * ELEVATION: 2317.0 m * LOCATION: Alamosa\n"
            "*/\n"
            "Date/Time\tHeight [m]";
        for (const Column& c : kColumns) text += std::string("\t") + c.pangaea;
        text += "\n";
        for (const auto& r : records_) {
            text += time(r, 'T', "") + "\t2";
            // The tab is written even when the cell is empty, so later values keep their place
            // under the header. The constant 2 before these cells fills the height column, which
            // kColumns does not hold.
            for (const Column& c : kColumns) text += "\t" + (value(r, c) == kMissing ? std::string() : value(r, c));
            text += "\n";
        }
        return text;
    }

    std::string csv() const {
        std::string text = "time";
        for (const Column& c : kColumns) text += std::string(",") + c.csv;
        text += "\r\n";
        for (const auto& r : records_) {
            text += time(r, ' ', ":00");
            for (const Column& c : kColumns) text += "," + (value(r, c) == kMissing ? std::string("NaN") : value(r, c));
            text += "\r\n";
        }
        return text;
    }

    BsrnText bsrn() const {
        BsrnText file;
        file.station = 99, file.month = 1, file.year = 2016;
        file.latitude = 37.7, file.longitude = -105.92, file.altitude = 2317;
        // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3 and -0.5
        // becomes -1. The missing mark is tested first, because rounding it would give -10000
        // rather than the -999 this format uses.
        const auto whole = [](const std::string& v) { return v == kMissing ? -999 : static_cast<int>(std::lround(std::stod(v))); };
        const auto tenths = [](const std::string& v) { return v == kMissing ? -99.9 : std::stod(v); };
        for (const auto& r : records_) {
            BsrnMinute m;
            m.day = std::stoi(r[3]);
            // Minute of the day, 0 to 1439: 23:59 gives 23 * 60 + 59 = 1439.
            m.minute = std::stoi(r[4]) * 60 + std::stoi(r[5]);
            m.global = whole(real(r, 3)), m.direct = whole(real(r, 7)), m.diffuse = whole(real(r, 9));
            m.longwaveDown = whole(real(r, 11));
            m.temperature = tenths(real(r, 33)), m.humidity = tenths(real(r, 35)), m.pressure = whole(real(r, 41));
            // Both optionals are set for each minute, with -999 when missing, so every minute also
            // gets an upward record.
            m.shortwaveUp = whole(real(r, 5)), m.longwaveUp = whole(real(r, 17));
            file.minutes.push_back(m);
        }
        return file;
    }

private:
    // Real columns count from 1 and follow six leading words, of which time() reads all but r[1].
    // Column 3 is therefore r[6 + 3 - 1] = r[8].
    static const std::string& real(const std::vector<std::string>& r, int column) { return r[6 + column - 1]; }
    static const std::string& value(const std::vector<std::string>& r, const Column& c) { return real(r, c.real); }
    static std::string time(const std::vector<std::string>& r, char between, const char* seconds) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d%s", std::stoi(r[0]), std::stoi(r[2]), std::stoi(r[3]),
                      between, std::stoi(r[4]), std::stoi(r[5]), seconds);
        return text;
    }

    RealDay day_;
    std::vector<std::vector<std::string>> records_;
};

}  // namespace skyflag::testing
