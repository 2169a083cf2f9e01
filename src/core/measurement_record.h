#pragma once

#include <array>
#include <cstdint>

namespace skyflag {

// A record's date and time, as decoded from its line set.
struct RecordDateTime {
    int32_t Date = 0;  // yyyymmdd
    int32_t Time = 0;  // hhmm
    int32_t year = 0, month = 0, day = 0;
    int32_t hr = 0, minit = 0;
    double ncdxtim = 0.0;  // a real date's fraction of the day, as read with timtyp 3; 0 otherwise
};

// The state of the record being processed: decoded date and time, solar geometry, the measured and derived
// quantities, every limit the tests used, and the flags. Overwritten record by record, every value set anew from
// the record's own line set: nothing is taken over from the record before. -9999.0 marks a missing or rejected
// value. Fields carry the titles of the output columns; a title that is not a valid name is spelt as noted beside
// its field. CosZ, TOASW, DIRn, PrsUsed, DTdn, DTup, NetIR, TcaseIR, GSWchk, SWdnTrk and SumSW are working
// quantities of the tests and appear in no output column.
struct MeasurementRecord : RecordDateTime {
    // Solar geometry.
    double Z = 0.0;   // zenith angle, degrees
    double AU = 0.0;  // earth-sun distance, astronomical units
    double CosZ = 0.0;
    double TOASW = 0.0;

    // Measured quantities (selected from the line set, converted, corrected, tested, filtered).
    double BESW = 0.0, GSW = 0.0, DIF = 0.0, DIR = 0.0, SWup = 0.0, LWdn = 0.0, LWup = 0.0;
    double Ta = 0.0, RH = 0.0, Prs = 0.0;
    double LWdTc = 0.0, LWdTd = 0.0, LWuTc = 0.0, LWuTd = 0.0;
    double DIRn = 0.0;  // direct-normal reading; missing when the direct column holds the horizontal component
    double PrsUsed = 0.0;

    // Pyrgeometer-temperature and infrared-loss quantities.
    double DTdn = 0.0, DTup = 0.0, AvgLWT = 0.0, NetIR = 0.0, TcaseIR = 0.0;
    double GSWCorr = 0.0, DifCorr = 0.0;

    // Limits of the limit tests: physically possible (P), extremely rare (E), configurable (C).
    double PGSWmin = 0.0, PGSWmax = 0.0, PDifmin = 0.0, PDifmax = 0.0, PDirmin = 0.0, PDirmax = 0.0;
    double PSWupmin = 0.0, PSWupmax = 0.0, PLWdnmin = 0.0, PLWdnmax = 0.0, PLWupmin = 0.0, PLWupmax = 0.0;
    double EGSWmin = 0.0, EGSWmax = 0.0, EDifmin = 0.0, EDifmax = 0.0, EDirmin = 0.0, EDirmax = 0.0;
    double ESWupmin = 0.0, ESWupmax = 0.0, ELWdnmin = 0.0, ELWdnmax = 0.0, ELWupmin = 0.0, ELWupmax = 0.0;
    double CGSWmax = 0.0, CDifmax = 0.0, CDirmax = 0.0, CSWupmax = 0.0;
    double CLWdnmin = 0.0, CLWdnmax = 0.0, CLWupmin = 0.0, CLWupmax = 0.0;
    double RLim = 0.0;  // Rayleigh lower limit of DIF

    // Limits of the comparison tests.
    double GSmin = 0.0, GSmax = 0.0, DRmax = 0.0;  // "G/S min", "G/S max", "DRmax"
    double SWdnRef = 0.0;                          // reference downwelling shortwave ("Swup/Sum")
    double GSWchk = 0.0;
    double CSWupmxn = 0.0, ESWupmxn = 0.0, CSWupmxs = 0.0, ESWupmxs = 0.0;
    double CLdnTmin = 0.0, LWdnTmin = 0.0, CLdnTmax = 0.0, LWdnTmax = 0.0;
    double CLupTmin = 0.0, LwupTmin = 0.0, CLupTmax = 0.0, LwupTmax = 0.0;
    double LupMinusClim = 0.0, LupMinusLm2 = 0.0, LupPlusClim = 0.0, LupPlusLm2 = 0.0;  // "Lup-Clim" ...
    double TacdLdn = 0.0, TacdLup = 0.0, TcTdMin = 0.0, TcTdMax = 0.0;  // "Tc-TdMin", "Tc-TdMax"
    double SWdnTrk = 0.0;
    double ClrSW = 0.0;
    double SumSW = 0.0;

    // Flags: qc[1]..qc[19] (qc[0] unused), and the infrared-loss correction codes.
    std::array<int32_t, 20> qc{};
    int32_t gflg = 0, dflg = 0;
};

}  // namespace skyflag
