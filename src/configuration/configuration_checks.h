#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"

namespace skyflag {

// The checks of the configuration, as data: the run draws a failed one on its console and ends, a caller with
// settings in memory refuses them. Each is made at its fixed point of the reading (after the entry it checks), so
// that the entries after a failed check are not read.

enum class CheckKind { IntegerCount, RealCount, DateColumn, TimeColumn, LimitOrder, Pressure, ExtraColumnCount };

// A limit row whose wider (second) limit lies inside the first: rows 5, 7 and 11 are lower limits, rows 1 to 16
// otherwise upper limits, row 17 has no order.
struct BrokenLimitRow {
    int row = 0;
    double lim1 = 0.0;
    double lim2 = 0.0;
    long line = 0;  // where the row was read; 0 when not from a file

    bool lower_limit() const { return row == 5 || row == 7 || row == 11; }
};

struct FailedCheck {
    CheckKind kind = CheckKind::IntegerCount;
    int entry = 0;   // as skyflag.cnf(5) numbers it (the first broken row's for LimitOrder)
    long line = 0;   // the line of the file where the entry ended; 0 when not from a file
    int32_t value = 0;                  // the count or column refused
    std::vector<BrokenLimitRow> rows;   // LimitOrder: every broken row, in order
    double minprs = 0.0, dprs = 0.0;    // Pressure

    // What is wrong, in words, with the values refused ("minprs 100.0 is below 300 hPa").
    std::string message() const;
    // The few words of the run's report on standard error ("entry 58: minprs is below 300 hPa or dprs below
    // 500 hPa").
    std::string summary() const;
};

std::optional<FailedCheck> check_integer_count(int32_t numint);
std::optional<FailedCheck> check_real_count(int32_t numrel);
// The date and time columns that the chosen layouts read must be columns of the line set; a layout outside 0..4
// reads none (it is reported when the first record is decoded).
std::optional<FailedCheck> check_date_time_columns(const Settings& settings);
std::optional<BrokenLimitRow> check_limit_row(int row, double lim1, double lim2);
// Stored configurations of high-altitude stations rely on the bounds 300 hPa and 500 hPa.
std::optional<FailedCheck> check_pressure(double minprs, double dprs);
std::optional<FailedCheck> check_extra_column_count(int32_t count);

// Every check of the settings, in the order of the reading: the first that fails (every broken limit row in it).
std::optional<FailedCheck> check_settings(const Settings& settings);

}  // namespace skyflag
