/*
 * Blanks readings whose flags are too high, then derives the shortwave sum and best estimate from
 * what is left. Filtering has to come first if removed values are to stay out of the estimate,
 * which recognises them by -9999 lying below kUsable.
 */
#include "qc/flag_filter.h"

#include "qc/constants.h"

namespace skyflag {

namespace {

constexpr double kUsable = -2.0;  // W/m2

void remove_if_above(int32_t flag, int32_t threshold, double& value) {
    // Strictly greater: with a threshold of 4, code 4 keeps its value and code 5 loses it.
    if (flag > threshold) value = kMissing;
}

}  // namespace

void apply_flag_filter(const Settings& settings, MeasurementRecord& r) {
    if (settings.qflg >= 1) {
        remove_if_above(r.qc[1], settings.SWlim, r.GSW);
        remove_if_above(r.qc[2], settings.qclim, r.DIF);
        remove_if_above(r.qc[3], settings.SWlim, r.DIR);
        remove_if_above(r.qc[3], settings.SWlim, r.DIRn);
        remove_if_above(r.qc[4], settings.qclim, r.SWup);
        remove_if_above(r.qc[5], settings.qclim, r.LWdn);
        remove_if_above(r.qc[6], settings.qclim, r.LWup);
    }
    if (settings.qflg >= 2) {
        remove_if_above(r.qc[9], settings.qclim, r.SWup);
        for (const int flag : {10, 13, 14, 17}) remove_if_above(r.qc[flag], settings.qclim, r.LWdn);
        for (const int flag : {11, 15, 16, 18}) remove_if_above(r.qc[flag], settings.qclim, r.LWup);
    }
}

void estimate_best_shortwave(MeasurementRecord& r) {
    // The flag cut at 2 is fixed, independent of SWlim and qclim.
    const bool componentsUsable = r.DIF >= kUsable && r.DIR >= kUsable && r.qc[2] <= 2 && r.qc[3] <= 2;
    r.SumSW = componentsUsable ? r.DIF + r.DIR : kMissing;
    if (r.Z <= 90.0) {
        r.BESW = r.SumSW >= kUsable ? r.SumSW : r.GSW;
    } else if (r.SumSW < kUsable) {
        // GSW may itself be -9999, which then becomes BESW.
        r.BESW = r.GSW;
    } else if (r.qc[1] > 2) {
        r.BESW = r.SumSW;
    } else {
        r.BESW = r.SumSW > r.GSW ? r.SumSW : r.GSW;  // sun down: the larger, GSW when equal
    }
}

}  // namespace skyflag
