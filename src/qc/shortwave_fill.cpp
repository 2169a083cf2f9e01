/*
 * Closes the shortwave sum over one gap: GSW 500 and DIR 420 give DIF 80, while two values at or
 * below -2 leave all three unchanged.
 */
#include "qc/shortwave_fill.h"

namespace skyflag {

void fill_missing_shortwave(double bdat, MeasurementRecord& record) {
    constexpr double kUsable = -2.0;
    if (record.GSW < bdat && record.DIR > kUsable && record.DIF > kUsable) record.GSW = record.DIR + record.DIF;
    if (record.DIF < bdat && record.DIR > kUsable && record.GSW > kUsable) record.DIF = record.GSW - record.DIR;
    if (record.DIR < bdat && record.DIF > kUsable && record.GSW > kUsable) record.DIR = record.GSW - record.DIF;
}

}  // namespace skyflag
