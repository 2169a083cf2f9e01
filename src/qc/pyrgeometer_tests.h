#pragma once

#include "qc/counters.h"
#include "core/measurement_record.h"
#include "core/settings.h"

namespace skyflag {

// qc13..qc16: each pyrgeometer body temperature against the air temperature, within TacdLdn (downward
// pyrgeometer) or TacdLup (upward pyrgeometer). cqc17 counts at most once per record.
void test_body_temperatures_against_air(const Settings& settings, MeasurementRecord& record,
                                        FileCounters& counters);

// qc17, qc18: case minus dome temperature of each pyrgeometer within Tc-TdMin..Tc-TdMax. cqc18 counts at most
// once per record.
void test_case_dome_differences(const Settings& settings, MeasurementRecord& record, FileCounters& counters);

}  // namespace skyflag
