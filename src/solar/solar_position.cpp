#include "solar/solar_position.h"

#include "solar/solar_ephemeris.h"

namespace skyflag {
namespace {

// Times after 00:59:59 and before 101.0 (the whole-number times 60 to 100: 01:00 and the minutes 60 to 99 of
// hour 0) are not computed at the time itself but blended between 00:59:59 and 01:01:01.
constexpr double kBlendEarly = 59.59;
constexpr double kBlendLate = 101.01;
constexpr double kBlendEnd = 101.0;

ZenithAndDistance position_at(const Settings& settings, const MeasurementRecord& record, double time) {
    return zenith_and_distance(settings.slat, settings.westLongitude, record.day, record.month, record.year, time,
                               settings.ip5);
}

double blend(double early, double late, double w) { return early + (late - early) * w; }

}  // namespace

void compute_solar_position(const Settings& settings, MeasurementRecord& record) {
    const double t = record.Time;
    if (t > kBlendEarly && t < kBlendEnd) {
        const ZenithAndDistance late = position_at(settings, record, kBlendLate);
        const ZenithAndDistance early = position_at(settings, record, kBlendEarly);
        const double w = ((t - 100.0) + 0.009999999776482582) * 1.639344262295082;
        record.Z = blend(early.zenithAngle, late.zenithAngle, w);
        record.AU = blend(early.distance, late.distance, w);
        return;
    }
    const ZenithAndDistance position = position_at(settings, record, t);
    record.Z = position.zenithAngle;
    record.AU = position.distance;
}

}  // namespace skyflag
