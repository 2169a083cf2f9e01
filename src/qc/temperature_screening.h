#pragma once

#include "qc/counters.h"
#include "core/measurement_record.h"
#include "core/settings.h"

namespace skyflag {

// Air temperature, then the four pyrgeometer temperatures: conversion to kelvin when the columns hold degrees
// Celsius, and rejection outside the configured temperature range (qc19 codes -1 and 3).
void screen_temperatures(const Settings& settings, MeasurementRecord& record, FileCounters& counters);

// The case-dome differences DTdn and DTup, the mean body temperature AvgLWT of the usable pairs, rejection of an
// air temperature more than 20 K from AvgLWT (qc19 code 4) and of body temperatures more than 15 K from it.
void compare_with_mean_body_temperature(MeasurementRecord& record, FileCounters& counters);

// NetIR, the net infrared at the downward pyrgeometer detector, and TcaseIR, the case temperature handed to the
// infrared-loss correction (the air temperature when the case temperature is missing).
void derive_net_infrared(MeasurementRecord& record);

}  // namespace skyflag
