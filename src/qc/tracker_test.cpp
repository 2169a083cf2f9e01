/*
 * Compares the measured shortwave total with a clear-sky power law in CosZ, taking GSW as the
 * total when DIR or DIF is unusable.
 */
#include "qc/tracker_test.h"

#include <cmath>

#include "qc/constants.h"

namespace skyflag {

namespace {

constexpr double kUsable = -90.0;  // W/m2
constexpr double kNoTrackerShortwave = -999.0;
constexpr int32_t kTrackerCode = 9;

double tracker_shortwave(const MeasurementRecord& r) {
    if (r.DIR > kUsable && r.DIF > kUsable) return r.DIR + r.DIF;
    if (r.GSW > kUsable) return r.GSW;
    return kNoTrackerShortwave;
}

}  // namespace

void test_sun_tracker(const Settings& settings, MeasurementRecord& r, FileCounters& counters) {
    r.SWdnTrk = tracker_shortwave(r);
    // Keeps ClrSW above zero for the division in the test below.
    if (!(r.CosZ > 0.0 && settings.cswa > 0.0)) {
        r.ClrSW = kMissing;
        return;
    }
    r.ClrSW = settings.cswa / (r.AU * r.AU) * std::pow(r.CosZ, settings.cswb);
    // With ClrSW 800, a total of 700 and DIF 650, the ratios compared are 0.875 and about 0.93;
    // both must reach the threshold.
    if (r.DIF > 50.0 && r.SWdnTrk > kUsable && settings.trflg > 0 && (1.0 / r.ClrSW) * r.SWdnTrk >= kSingle0_85 &&
        (1.0 / r.SWdnTrk) * r.DIF >= kSingle0_85) {
        counters.bump(nqc3);
        r.qc[2] = kTrackerCode;
        r.qc[3] = kTrackerCode;
        if (settings.qclim < kTrackerCode) {
            r.DIF = kMissing;
            r.DIR = kMissing;
        }
    }
}

}  // namespace skyflag
