/*
 * Carries one record through quality control in a sequence whose steps pass their results on
 * through the record itself. CosZ comes first because the tracker test at the end depends on it.
 * Both temperature screenings precede the net infrared.
 */
#include "qc/record_tests.h"

#include "qc/column_selection.h"
#include "qc/comparison_tests.h"
#include "qc/flag_filter.h"
#include "qc/ir_loss_correction.h"
#include "qc/limit_tests.h"
#include "qc/pyrgeometer_tests.h"
#include "qc/shortwave_fill.h"
#include "qc/solar_terms.h"
#include "qc/temperature_screening.h"
#include "qc/tracker_test.h"

namespace skyflag {

void run_record_tests(const Settings& settings, const LineSet& lineSet, MeasurementRecord& record,
                      FileCounters& counters) {
    derive_solar_terms(record);
    select_columns(settings, lineSet, record);
    screen_temperatures(settings, record, counters);
    compare_with_mean_body_temperature(record, counters);
    // A case or dome temperature rejected by either screening must already be gone here, or NetIR
    // would be built on it.
    derive_net_infrared(record);
    correct_for_ir_loss(settings, record);
    fill_missing_shortwave(settings.bdat, record);
    run_limit_tests(settings, record, counters);
    run_comparison_tests(settings, record, counters);
    test_body_temperatures_against_air(settings, record, counters);
    test_case_dome_differences(settings, record, counters);
    test_sun_tracker(settings, record, counters);
    apply_flag_filter(settings, record);
    estimate_best_shortwave(record);
}

}  // namespace skyflag
