#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace skyflag {

// Highest number of extra output columns: the header layouts hold 60 names.
inline constexpr int kMaxExtraColumns = 60;

// The named values of skyflag.cnf, in the order they are read, plus the values derived from them once
// after reading (see derive_settings). Every setting starts at 0 except bdat. Read-only once derived.
struct Settings {
    std::string path;  // data directory, trailing blanks removed; put in front of every file-list entry
    double slat = 0.0;   // site latitude, degrees north
    double xlong = 0.0;  // site longitude, degrees east
    int32_t nh = 0;      // header lines skipped at the top of every data file
    int32_t numint = 0;  // whole numbers per line set
    int32_t numrel = 0;  // reals per line set
    int32_t dattyp = 0;  // date layout, 0..4
    int32_t d1 = 0, d2 = 0, d3 = 0;
    int32_t timtyp = 0;  // time layout, 0..4
    int32_t t1 = 0, t2 = 0;
    int32_t ip5 = 0;  // 1: record times are universal time; otherwise local standard time
    // a[1]..a[13]: real column of GSW, DIF, DIR, SWup, LWdn, LWup, Ta, RH, Prs, LWdTc, LWdTd, LWuTc, LWuTd.
    std::array<int32_t, 14> a{};
    int32_t rhf = 0;    // 1: the RH column holds a fraction
    int32_t pflg = 0;   // 1: the pressure column holds kPa
    int32_t tflg = 0;   // non-zero: Ta in degrees Celsius
    int32_t tdflg = 0;  // non-zero: pyrgeometer temperatures in degrees Celsius
    double tslim = 0.0;  // snow threshold; kelvin (or -9999) once derived
    int32_t dirflg = 0;  // 0: DIR column is direct-normal; otherwise horizontal
    int32_t skip = 0;    // 1: an unreadable line set ends its data file
    int32_t dyflg = 0, dnflg = 0;
    int32_t aflg = 0;
    double bdat = -998.0;  // a value at or below bdat is missing
    int32_t qclim = 0, SWlim = 0;
    int32_t qflg = 0, trflg = 0;
    // Limit table rows 1..21 (cf) and 1..17 (cf2); index 0 unused.
    std::array<double, 22> cf{};
    std::array<double, 18> cf2{};
    double cswa = 0.0, cswb = 0.0;
    double minprs = 0.0, dprs = 0.0;
    int32_t irl1 = 0;
    double irc1m = 0.0, irc1d = 0.0;
    double difm1 = 0.0, difm2 = 0.0, difd1 = 0.0, difd2 = 0.0;
    int32_t irl2 = 0;
    double irc2m = 0.0, irc2d = 0.0;
    double gswm1 = 0.0, gswm2 = 0.0, gswd1 = 0.0, gswd2 = 0.0;
    int32_t enum_ = 0;  // number of extra output columns ("enum")
    // e[1]..e[enum]: real column of extra output column i; hdr[1]..hdr[enum]: its 8-character title.
    std::array<int32_t, kMaxExtraColumns + 1> e{};
    std::array<std::array<char, 8>, kMaxExtraColumns + 1> hdr = blank_titles();

    // Derived once after reading: site longitude, degrees west positive, for the solar ephemeris.
    double westLongitude = 0.0;

    static std::array<std::array<char, 8>, kMaxExtraColumns + 1> blank_titles() {
        std::array<std::array<char, 8>, kMaxExtraColumns + 1> titles{};
        for (auto& t : titles) t.fill(' ');
        return titles;
    }
};

}  // namespace skyflag
