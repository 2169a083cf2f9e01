#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/settings.h"
#include "output/qc_output.h"
#include "qc/counters.h"

namespace skyflag {

inline constexpr int kQuantityColumns = 13;
inline constexpr int kFlagFields = 21;  // qc1..qc19, gflg, dflg

// Measurements in memory: one row per record, the minutes since 1970-01-01 00:00 UTC of each, and the values of
// each quantity a1..a13 (GSW .. LWuTd) in the units the settings give; a quantity without values is absent, a NaN
// is a missing value.
struct FrameInput {
    std::span<const int64_t> utcMinutes;
    std::array<const double*, kQuantityColumns + 1> quantity{};  // [1..13]; null: absent
};

// Where the results go, field by field of the record line (Date and Time left out): each real field's values in
// a row of `reals` (fields x rows), a missing value as NaN, each flag's in a row of `flags`.
struct FrameOutput {
    OutputVariant variant = OutputVariant::Short;
    double* reals = nullptr;
    int8_t* flags = nullptr;
    FileCounters counters;
};

// The real fields of the variant's record line (the rows of FrameOutput::reals).
int real_field_count(OutputVariant variant);

// Minutes to add to universal time to get the clock the records are kept in (settings as read): none when ip5 is
// 1, otherwise those of the local standard time of the site's zone meridian, which the solar position assumes.
int64_t record_clock_offset_minutes(const Settings& settings);

// The first row whose time is not later than the one before it, or whose date in the record clock lies outside
// 1900..2099; -1 when there is none.
int64_t first_unusable_row(const Settings& settings, std::span<const int64_t> utcMinutes);

// The QC of every row, as the run does for a data file holding these records in this order: the settings as
// read (derived here), every row accepted, the counters those of one data file. `threads` 2 shares the rows
// between two threads, piece by piece as each is free (the rows are independent: their order was checked by
// first_unusable_row, and the counters are summed); the results are the same.
void qc_frame(const Settings& settings, const FrameInput& input, FrameOutput& output, int threads);

}  // namespace skyflag
