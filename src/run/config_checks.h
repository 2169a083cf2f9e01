#pragma once

#include <cstdint>

#include "core/settings.h"
#include "textio/console.h"

namespace skyflag {

// The checks made while the configuration is read. Each returns true when the setting passes; on failure it
// has shown its boxed console message (the caller then pauses and ends the run, except for the limit rows,
// where reading goes on to row 21).

bool check_integer_count(Console& console, int32_t numint);
bool check_real_count(Console& console, int32_t numrel);
bool check_date_time_columns(Console& console, const Settings& settings);
bool check_limit_row(Console& console, int row, double lim1, double lim2);
void report_limit_order_failed(Console& console);  // the closing rule after row 21
bool check_pressure(Console& console, double minprs, double dprs);
bool check_extra_column_count(Console& console, int32_t count);

}  // namespace skyflag
