/*
 * Computes the sun's azimuth for each minute by shifting it to the record clock, splitting it into
 * date and time, and asking the ephemeris.
 */
#include "core/calendar.h"
#include "memory_qc/memory_qc.h"
#include "run/derive_settings.h"
#include "solar/solar_ephemeris.h"

namespace skyflag {

std::vector<double> solar_azimuths(const Settings& settings, std::span<const int64_t> utcMinutes) {
    Settings s = settings;
    derive_settings(s);
    const int64_t offset = record_clock_offset_minutes(settings);
    std::vector<double> azimuths(utcMinutes.size());
    for (std::size_t i = 0; i < utcMinutes.size(); ++i) {
        const CivilMinute t = civil_minute(utcMinutes[i] + offset);
        // The time goes in as hhmm in one real: 14:05 becomes 14 * 100 + 5 = 1405.
        azimuths[i] = SolarEphemeris(s.slat, s.westLongitude, t.day, t.month, t.year, t.hour * 100.0 + t.minute, s.ip5)
                          .azimuth;
    }
    return azimuths;
}

}  // namespace skyflag
