#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace skyflag::testing {

// One minute of a station-to-archive file: the basic measurements (LR0100) and, when given, the upward ones
// (LR0300). Missing values are written as the format marks them: -999, and -99.9 for temperature and humidity.
struct BsrnMinute {
    int day = 1, minute = 0;
    int global = 0, direct = 0, diffuse = 0, longwaveDown = 0;
    double temperature = 0.0, humidity = 0.0;
    int pressure = 0;
    std::optional<int> shortwaveUp, longwaveUp;
};

// A station-to-archive file written by the published column layout, each line ending where its last number ends
// (LR0100 lines of 54 and 74 characters, LR0300 lines of 77): LR0001, an LR0002 to be skipped, LR0004 with
// its coordinates and horizon, LR0100 with two lines a minute, LR0300 for the minutes that have upward values.
struct BsrnText {
    int station = 12, month = 6, year = 2016;
    double latitude = 51.968, longitude = 4.928;
    int altitude = 0;
    std::vector<BsrnMinute> minutes;
    bool description = true, basic = true;

    std::string text(const std::string& lineEnd = "\n") const {
        std::string out;
        const auto line = [&](const std::string& l) { out += l + lineEnd; };
        char buffer[128];
        line("*U0001");
        std::snprintf(buffer, sizeof buffer, "%3d%3d %4d %6d", station, month, year, 1);
        line(buffer);
        line("*U0002");
        line(" scientist and deputy: not read");
        if (description) {
            line("*C0004");
            line(" -1 -1 -1");
            line(" grass flat, rural");
            line(" station road 1, somewhere");
            line(" +00 000 000000  +00 000 000000");
            line(" 127.0.0.1  station@example.org");
            std::snprintf(buffer, sizeof buffer, " %7.3f %7.3f %4d %5d", latitude + 90.0, longitude + 180.0, altitude, 6260);
            line(buffer);
            line(" -1 -1 -1");
            line("   0  2  90  3 180  1 270  4");
        }
        if (basic) {
            line("*U0100");
            for (const BsrnMinute& m : minutes) {
                std::snprintf(buffer, sizeof buffer, "%3d%5d%7d%6.1f%5d%5d%7d%6.1f%5d%5d", m.day, m.minute, m.global,
                              0.0, m.global, m.global, m.direct, 0.0, m.direct, m.direct);
                line(buffer);
                std::snprintf(buffer, sizeof buffer, "%8s%7d%6.1f%5d%5d%7d%6.1f%5d%5d%9.1f%6.1f%5d", "", m.diffuse, 0.0,
                              m.diffuse, m.diffuse, m.longwaveDown, 0.0, m.longwaveDown, m.longwaveDown, m.temperature,
                              m.humidity, m.pressure);
                line(buffer);
            }
        }
        bool upward = false;
        for (const BsrnMinute& m : minutes) upward |= m.shortwaveUp.has_value();
        if (upward) {
            line("*U0300");
            for (const BsrnMinute& m : minutes) {
                if (!m.shortwaveUp) continue;
                std::snprintf(buffer, sizeof buffer, "%3d%5d%7d%6.1f%5d%4d%7d%6.1f%5d%5d%7d%6.1f%5d%6d", m.day,
                              m.minute, *m.shortwaveUp, 0.0, *m.shortwaveUp, 0, *m.longwaveUp, 0.0, *m.longwaveUp,
                              *m.longwaveUp, 0, 0.0, 0, 0);
                line(buffer);
            }
        }
        return out;
    }
};

}  // namespace skyflag::testing
