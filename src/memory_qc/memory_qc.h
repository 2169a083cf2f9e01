#pragma once

// The QC for callers that hold their measurements in memory (the Python package skyflag): the settings read,
// checked and written by the program's own configuration codec, a data file read by the program's reading rules,
// the QC of rows of measurements through the one path every record of a run takes, and the tables of the record
// line, the flags and the counters. Nothing here writes to the console.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/settings.h"
#include "qc/counter_table.h"
#include "qc/counters.h"
#include "qc/flag_table.h"

namespace skyflag {

// ---- Settings ----

// What is wrong with a configuration or with settings: the entry (as skyflag.cnf(5) numbers it) and its names,
// the line of the file (0 for settings not read from a file), and in words what is wrong.
struct SettingsProblem {
    int entry = 0;
    std::string names;
    long line = 0;
    std::string message;
};

// Where an entry of a configuration file lies: the lines its read took (from 1), and for each of its values the
// line and the columns [begin, end) of its text (line 0 for a value no text set).
struct ValueSpan {
    long line = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};
struct EntrySpan {
    int entry = 0;
    long firstLine = 0;
    long lastLine = 0;
    std::vector<ValueSpan> values;
};

struct SettingsFile {
    Settings settings;                       // as read, before the run derives its working values
    std::optional<SettingsProblem> problem;  // a failed check or an entry that could not be read
    std::vector<EntrySpan> entries;          // every entry read
    std::vector<std::string> lines;          // with `withLines`, every line of the file by the one line rule
};

// A configuration file read and checked as the run reads it; false in `opened` when it cannot be opened.
SettingsFile read_settings_file(const std::string& path, bool withLines, bool& opened);

// The working values the run derives from the settings as read: the snow threshold and the temperature bounds in
// kelvin (the threshold -9999 when not valid), the extremely rare coefficients capped.
Settings derived_settings(const Settings& settings);

// The first check the settings fail, in the order the run checks them.
std::optional<SettingsProblem> settings_problem(const Settings& settings);

// The lines of a configuration file holding the settings, each entry followed by its names. Throws
// std::invalid_argument (naming the entry) for settings a file cannot hold.
std::vector<std::string> configuration_lines(const Settings& settings);

// The settings skyflag-import writes for a station at the site (elevation in metres, NaN when unknown), for data
// files of 13 reals a1..a13 in their order after year, month, day, hour and minute in UTC.
Settings settings_for_site(double latitude, double longitude, double elevation);

// ---- The record line and the summary ----

enum class FieldKind { Whole, Flag, Real };
struct FieldLayout {
    std::string title;
    int width;
    int decimals;  // -1 for a whole number or flag
    FieldKind kind;
};
// The fields of the short or long record line, Date and Time first.
std::vector<FieldLayout> record_line_fields(bool longRecords);

// The extra columns after the record's fields: each `width` characters with `decimals` decimals; in the header
// line their titles start `headerGap` characters after the fixed titles (short, long).
struct ExtraColumnLayout {
    int width;
    int decimals;
    std::array<int, 2> headerGap;
};
ExtraColumnLayout extra_column_layout();

// The flag-count summary: its header line, the width of the date and of each counter in a row.
struct SummaryLayout {
    std::string header;
    int dateWidth;
    int countWidth;
};
SummaryLayout summary_layout();

// ---- Measurements in memory ----

inline constexpr int kQuantityColumns = 13;
inline constexpr int kFlagFields = 21;  // qc1..qc19, gflg, dflg

// The record's names of the quantities a1..a13 (GSW .. LWuTd), in their order.
std::vector<std::string> quantity_names();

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
    bool longRecords = false;
    double* reals = nullptr;
    int8_t* flags = nullptr;
    FileCounters counters;
};

// The real fields of the record line (the rows of FrameOutput::reals).
int real_field_count(bool longRecords);

// Minutes to add to universal time to get the clock the records are kept in (settings as read): none when ip5 is
// 1, otherwise those of the local standard time of the site's zone meridian, which the solar position assumes.
int64_t record_clock_offset_minutes(const Settings& settings);

// The first row whose time is not later than the one before it, or whose date in the record clock lies outside
// 1900..2099; -1 when there is none.
int64_t first_unusable_row(const Settings& settings, std::span<const int64_t> utcMinutes);

// The QC of every row, as the run does for a data file holding these records in this order: the settings as
// read (derived here), every row accepted, the counters those of one data file. A NaN is a value the run reads
// as missing, whatever bdat is. `threads` 2 shares the rows between two threads, piece by piece as each is free
// (the rows are independent: their order was checked by first_unusable_row, and the counters are summed); the
// results are the same.
void qc_frame(const Settings& settings, const FrameInput& input, FrameOutput& output, int threads);

// The sun's azimuth (degrees from north through east, 0 to 360) at each minute, at the site of the settings (as
// read), from the run's ephemeris at the minute's time on the record clock: what the zenith angle of the records
// is computed with.
std::vector<double> solar_azimuths(const Settings& settings, std::span<const int64_t> utcMinutes);

// ---- Data files ----

// The records of a data file as the run reads them: header lines skipped, a line set per record, its date and
// time decoded by the layouts of the settings, a record not later than the one before it on the same date
// dropped. For each record its minute in universal time, the value of each quantity's real column (a1..a13; a
// quantity whose setting is 0 has none) and of each extra column, as the file holds them.
struct DataFileRecords {
    std::vector<int64_t> utcMinutes;
    std::array<std::vector<double>, kQuantityColumns + 1> quantity;  // [1..13]; empty: no column
    std::vector<std::vector<double>> extra;                           // one per extra column
};

// A record the run could not take, or a file it could not read: the message names the file and the line.
class DataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

DataFileRecords read_data_file(const Settings& settings, const std::string& path);

}  // namespace skyflag
