/*
 * Tests configuration values against their bounds and puts a refusal into words. Each check
 * returns nothing when its values pass and otherwise a record of what was refused, with no line
 * number, because the checks know nothing of the file. The reader calls them one by one as entries
 * arrive; check_settings runs them over settings in memory in the same order. message() and
 * summary() build their texts from that record alone.
 */
#include "configuration/configuration_checks.h"

#include "configuration/configuration_writer.h"

namespace skyflag {

namespace {

constexpr int32_t kMaxLineSetColumns = 100;
constexpr double kLowestMinimumPressure = 300.0;
constexpr double kLowestDefaultPressure = 500.0;

// The line stays 0, which check_failed in the reader takes as the sign to put in the current line.
FailedCheck failed(CheckKind kind, int entry, int32_t value) {
    FailedCheck check;
    check.kind = kind;
    check.entry = entry;
    check.value = value;
    return check;
}

bool column_in_range(int32_t column) { return column >= 1 && column <= kMaxLineSetColumns; }

std::string number(int32_t value) { return std::to_string(value); }

std::string limit_row_message(const BrokenLimitRow& r) {
    return "limit row " + number(r.row) + ": the extremely rare limit " + configuration_real(r.lim2) +
           (r.lower_limit() ? " is above " : " is below ") + "the configurable limit " + configuration_real(r.lim1) +
           (r.lower_limit() ? " (a lower limit: it must not be above it)"
                            : " (an upper limit: it must not be below it)");
}

}  // namespace

std::optional<FailedCheck> check_integer_count(int32_t numint) {
    if (numint <= kMaxLineSetColumns) return std::nullopt;
    return failed(CheckKind::IntegerCount, 5, numint);
}

std::optional<FailedCheck> check_real_count(int32_t numrel) {
    if (numrel <= kMaxLineSetColumns) return std::nullopt;
    return failed(CheckKind::RealCount, 6, numrel);
}

std::optional<FailedCheck> check_date_time_columns(const Settings& s) {
    // One row per layout number, with unused cells filled with 0. The counts below keep the loops
    // off those cells, which would otherwise fail as column 0, so a row and its count must change
    // together.
    const int32_t dateColumns[5][3] = {{s.d1}, {s.d1, s.d2, s.d3}, {s.d1}, {s.d1}, {s.d1, s.d2}};
    const int dateCount[5] = {1, 3, 1, 1, 2};
    const int32_t timeColumns[5][2] = {{s.t1}, {s.t1, s.t2}, {s.t1}, {s.d1}, {s.t1}};
    const int timeCount[5] = {1, 2, 1, 1, 1};
    if (s.dattyp >= 0 && s.dattyp <= 4) {
        for (int k = 0; k < dateCount[s.dattyp]; ++k) {
            const int32_t column = dateColumns[s.dattyp][k];
            if (!column_in_range(column)) return failed(CheckKind::DateColumn, 8, column);
        }
    }
    if (s.timtyp >= 0 && s.timtyp <= 4) {
        for (int k = 0; k < timeCount[s.timtyp]; ++k) {
            const int32_t column = timeColumns[s.timtyp][k];
            // Time layout 3 takes its column from d1, hence entry 8 here. Date layouts 0 to 4 have
            // all tested d1 by now, so a bad d1 gets this far only when dattyp is outside that
            // range.
            if (!column_in_range(column)) return failed(CheckKind::TimeColumn, s.timtyp == 3 ? 8 : 10, column);
        }
    }
    return std::nullopt;
}

std::optional<BrokenLimitRow> check_limit_row(int row, double lim1, double lim2) {
    if (row > 16) return std::nullopt;
    const BrokenLimitRow r{row, lim1, lim2, 0};
    // Equal limits pass in both directions. With lim1 2.0 and lim2 3.0, row 5 is broken, being a
    // lower limit, while row 6 is in order.
    const bool broken = r.lower_limit() ? lim2 > lim1 : lim2 < lim1;
    if (!broken) return std::nullopt;
    return r;
}

std::optional<FailedCheck> check_pressure(double minprs, double dprs) {
    if (minprs >= kLowestMinimumPressure && dprs >= kLowestDefaultPressure) return std::nullopt;
    // Both pressures are stored even when only one failed, since message() tests each again to
    // choose its wording; value is a whole number and stays 0.
    FailedCheck check = failed(CheckKind::Pressure, 58, 0);
    check.minprs = minprs;
    check.dprs = dprs;
    return check;
}

std::optional<FailedCheck> check_extra_column_count(int32_t count) {
    if (count <= kMaxExtraColumns) return std::nullopt;
    return failed(CheckKind::ExtraColumnCount, 63, count);
}

std::optional<FailedCheck> check_settings(const Settings& s) {
    if (auto check = check_integer_count(s.numint)) return check;
    if (auto check = check_real_count(s.numrel)) return check;
    if (auto check = check_date_time_columns(s)) return check;
    FailedCheck order = failed(CheckKind::LimitOrder, 0, 0);
    // Gathers every broken row before refusing instead of stopping at the first. Entry numbers run
    // 34 above row numbers: with rows 5 and 7 broken, entry is 39 and rows holds both.
    for (int row = 1; row <= 17; ++row) {
        if (auto broken = check_limit_row(row, s.cf[row], s.cf2[row])) order.rows.push_back(*broken);
    }
    if (!order.rows.empty()) {
        order.entry = 34 + order.rows.front().row;
        return order;
    }
    if (auto check = check_pressure(s.minprs, s.dprs)) return check;
    return check_extra_column_count(s.enum_);
}

std::string FailedCheck::message() const {
    switch (kind) {
        case CheckKind::IntegerCount:
            return "numint is " + number(value) + ", above the 100 whole numbers a line set holds at most";
        case CheckKind::RealCount:
            return "numrel is " + number(value) + ", above the 100 reals a line set holds at most";
        case CheckKind::DateColumn:
            return "the date column " + number(value) + " lies outside the line set (1 to 100)";
        case CheckKind::TimeColumn:
            return "the time column " + number(value) + " lies outside the line set (1 to 100)";
        case CheckKind::LimitOrder: {
            std::string text;
            for (const BrokenLimitRow& r : rows) text += (text.empty() ? "" : "; ") + limit_row_message(r);
            return text;
        }
        case CheckKind::Pressure: {
            std::string text;
            if (minprs < kLowestMinimumPressure) text = "minprs " + configuration_real(minprs) + " is below 300 hPa";
            if (dprs < kLowestDefaultPressure) {
                text += (text.empty() ? "" : " and ") + ("dprs " + configuration_real(dprs) + " is below 500 hPa");
            }
            return text;
        }
        case CheckKind::ExtraColumnCount:
            return "enum is " + number(value) + ", above the 60 extra columns a record line holds at most";
    }
    return "";
}

// The bounds are spelled out here and in message(), so a change to a constant has to be carried
// into both texts.
std::string FailedCheck::summary() const {
    switch (kind) {
        case CheckKind::IntegerCount: return "entry 5, numint, is above 100";
        case CheckKind::RealCount: return "entry 6, numrel, is above 100";
        case CheckKind::DateColumn:
        case CheckKind::TimeColumn: return "a date or time column (entry 8 or 10) is outside 1 to 100";
        case CheckKind::LimitOrder: return "a limit row (entries 35 to 50) has its two limits in the wrong order";
        case CheckKind::Pressure: return "entry 58: minprs is below 300 hPa or dprs below 500 hPa";
        case CheckKind::ExtraColumnCount: return "entry 63, enum, is above 60";
    }
    return "";
}

}  // namespace skyflag
