#pragma once

#include <string>
#include <vector>

namespace skyflag::testing {

// A configuration file as one line per entry, starting from the Alamosa station's (data in data/, layout of
// the real day: six whole numbers, 42 reals). Tests change single entries by their line index.
struct StationConfig {
    enum Line : int {
        Path = 0, Slat, Xlong, Nh, Numint, Numrel, Dattyp, DateColumns, Timtyp, TimeColumns, Ip5,
        A1, A2, A3, A4, A5, A6, A7, A8Rhf, A9Pflg, A10, A11, A12, A13, Tflg, Tdflg, Tslim, Dirflg, Skip,
        DyflgDnflg, Aflg, Bdat, QclimSWlim, QflgTrflg, Row1, Row17 = Row1 + 16, Row18, Row21 = Row18 + 3,
        Cswa, Cswb, MinprsDprs, Irl1, DifCoefficients, Irl2, GswCoefficients, Enum, FirstExtraColumn
    };

    std::vector<std::string> lines = {
        "data/  * data directory", "37.70", "-105.92", "2", "6", "42", "1", "1 3 4", "1", "5 6", "1",
        "3", "9", "7", "5", "11", "17", "33", "35 0", "41 0", "13", "15", "19", "21", "1", "1", "0.0", "0", "1",
        "1 0", "2", "-998.0", "4 4", "1 1",
        "1.2 1.5", "0.75 0.95", "0.95 1.0", "1.0 1.2", "100.0 60.0", "450.0 500.0", "150.0 100.0", "600.0 700.0",
        "0.4 0.5", "0.95 1.05", "0.6 0.4", "25.0 35.0", "10.0 15.0", "20.0 25.0", "200.0 300.0", "15.0 25.0",
        "10.0 15.0", "-1.5", "3.0", "-60.0", "60.0",
        "1150.0", "1.2", "500.0 770.0", "1 0.03 0.04", "0.0 0.03 0.0 0.04", "1 0.03 0.04", "0.0 0.03 0.0 0.04",
        "2", "2 SZAfile", "37 WindSpd"};

    std::string text() const {
        std::string joined;
        for (const std::string& line : lines) joined.append(line).append("\n");
        return joined;
    }
    // The configuration cut after its first `count` lines.
    std::string first_lines(std::size_t count) const {
        std::string joined;
        for (std::size_t i = 0; i < count && i < lines.size(); ++i) joined.append(lines[i]).append("\n");
        return joined;
    }
};

}  // namespace skyflag::testing
