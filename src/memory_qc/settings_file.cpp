/*
 * Reads, checks, derives and writes settings for callers in memory by handing the work to the
 * configuration codec and translating its results into the plain structs of the header. Failures
 * of a check or of an entry come back as a SettingsProblem, whose names are looked up with the
 * settings at hand. Functions that change settings work on their own copy.
 */
#include <array>
#include <cmath>

#include "configuration/configuration_reader.h"
#include "configuration/configuration_writer.h"
#include "configuration/entry_names.h"
#include "import/default_settings.h"
#include "import/format_import.h"
#include "memory_qc/memory_qc.h"
#include "run/derive_settings.h"
#include "textio/input_file.h"

namespace skyflag {

namespace {

SettingsProblem problem_of(const FailedCheck& check, const Settings& settings) {
    return {check.entry, entry_names(check.entry, settings), check.line, check.message()};
}

// Every line of the file, after the configuration's reading left off.
void read_lines(const std::string& path, std::vector<std::string>& lines) {
    auto file = InputFile::open(path);
    std::string_view line;
    while (file && file->next_line(line)) lines.emplace_back(line);
}

// Collects the lines written.
struct Lines final : RecordSink {
    std::vector<std::string> lines;
    void write_record(std::string_view line) override { lines.emplace_back(line); }
};

}  // namespace

SettingsFile read_settings_file(const std::string& path, bool withLines, bool& opened) {
    SettingsFile file;
    auto configuration = InputFile::open(path);
    opened = configuration != nullptr;
    if (!opened) return file;
    const ConfigurationRead read = read_configuration(*configuration);
    // Lets go of the file before read_lines opens the same path again from its first line.
    configuration.reset();
    file.settings = read.settings;
    if (read.failedCheck) file.problem = problem_of(*read.failedCheck, read.settings);
    // Tested after the failed check, so when both are present the entry that could not be read is
    // the problem reported.
    if (read.fault) {
        file.problem = SettingsProblem{read.fault->entry, read.fault->names, read.fault->line, read.fault->reason};
    }
    for (const EntryPlace& place : read.places) {
        EntrySpan span{place.entry, place.firstLine, place.lastLine, {}};
        for (const ItemPlace& value : place.values) span.values.push_back({value.line, value.begin, value.end});
        file.entries.push_back(std::move(span));
    }
    if (withLines) {
        // A fatal error while the lines are read again becomes a problem of entry 0, replacing an
        // earlier one; the settings, the entries and the lines gathered so far are still returned.
        try {
            read_lines(path, file.lines);
        } catch (const FatalError& error) {
            file.problem = SettingsProblem{0, "", 0, error.what()};
        }
    }
    return file;
}

Settings derived_settings(const Settings& settings) {
    // The caller's settings stay as read. Functions that derive for themselves, such as
    // solar_azimuths, want those and not this result.
    Settings s = settings;
    derive_settings(s);
    return s;
}

std::optional<SettingsProblem> settings_problem(const Settings& settings) {
    if (auto check = check_settings(settings)) return problem_of(*check, settings);
    return std::nullopt;
}

std::vector<std::string> configuration_lines(const Settings& settings) {
    Lines file;
    write_configuration(file, settings, [&](int entry) { return entry_names(entry, settings); });
    return file.lines;
}

std::vector<std::string> quantity_names() {
    std::vector<std::string> names;
    for (int q = 1; q <= kQuantityCount; ++q) names.emplace_back(field_name(quantity_number(q)));
    return names;
}

Settings settings_for_site(double latitude, double longitude, double elevation) {
    Settings s = default_settings();
    ConfigurationNotes notes;
    std::array<Quantity, kQuantityCount> quantities;
    // Quantity numbers start at 1 and the array at 0, so a1 goes to quantities[0] and a13 to
    // quantities[12].
    for (int q = 1; q <= kQuantityCount; ++q) quantities[q - 1] = quantity_number(q);
    set_converted_layout(s, notes, quantities);
    s.slat = latitude;
    s.xlong = longitude;
    // With an unknown elevation dprs keeps the value default_settings() gave it.
    if (!std::isnan(elevation)) s.dprs = default_pressure(elevation);
    return s;
}

}  // namespace skyflag
