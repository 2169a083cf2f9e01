/*
 * Imports daily files in two phases. The first checks each file, holds it against the station and
 * layout of the first one and merges the pyrgeometer units, leaving the settings, notes and
 * timeline of the import alone. If skyflag reads the values as the check did, the settings then
 * describe the files in place; if a single value differs, all files are read a second time and
 * converted. Either way the layout and unit found in the first phase shape the settings.
 */
#include "import/surfrad/surfrad_import.h"

#include <filesystem>

#include "import/conversion_run.h"
#include "import/import_error.h"
#include "import/surfrad/surfrad_file.h"

namespace fs = std::filesystem;

namespace skyflag {

namespace {

// The directory that holds all files (ending with "/"), and each file's name below it.
std::pair<std::string, std::vector<std::string>> common_directory(const std::vector<std::string>& files) {
    // The list must not be empty, as its first file gives the starting directory. Paths are made
    // absolute and normal because the comparison below works on their text; symbolic links are not
    // resolved.
    std::vector<fs::path> paths;
    for (const std::string& file : files) paths.push_back(fs::absolute(file).lexically_normal());
    fs::path common = paths.front().parent_path();
    const auto holds = [&](const fs::path& p) {
        const fs::path relative = p.lexically_relative(common);
        // A path outside the common directory starts with ".." when written relative to it.
        return !relative.empty() && *relative.begin() != "..";
    };
    // Climbs until each file is held: for /a/2019/x.dat and /a/2020/y.dat it goes from /a/2019 to
    // /a, and the names become 2019/x.dat and 2020/y.dat. A step up keeps the files already held.
    for (const fs::path& p : paths) {
        while (!holds(p)) common = common.parent_path();
    }
    std::vector<std::string> names;
    for (const fs::path& p : paths) names.push_back(p.lexically_relative(common).string());
    std::string directory = common.string();
    // The root directory ends with a slash already.
    if (directory.back() != '/') directory += '/';
    return {directory, names};
}

// Refuses (ImportError, BadInput) a file of another station or layout than the first.
void check_same_station(const DailyFile& file, const DailyFile& first, const std::string& path, const std::string& firstPath) {
    if (file.name != first.name || !file.site.same_place(first.site)) {
        refuse_input(path, 0, "holds station '" + file.name + "' at " + to_text(file.site) + ", " + firstPath + " '" +
                                  first.name + "' at " + to_text(first.site) + ": one station per run");
    }
    // Layouts are entries of one table, so comparing the pointers compares the layouts.
    if (file.layout != first.layout) {
        refuse_input(path, 0, "holds " + std::string(file.layout->network) + " records of " +
                                  std::to_string(file.layout->values) + " values, " + firstPath + " " +
                                  std::string(first.layout->network) + " records of " +
                                  std::to_string(first.layout->values) + ": one layout per run");
    }
}

// The record layout of files read where they are.
void set_layout(const FormatImport& f, const DailyLayout& layout) {
    Settings& s = f.settings;
    s.nh = DailyLayout::kHeaderLines;
    s.numint = DailyLayout::kWholeNumbers;
    // The reals are what remains after the six whole numbers: 42, 16 or 25.
    s.numrel = static_cast<int32_t>(layout.values) - DailyLayout::kWholeNumbers;
    s.dattyp = 1;
    s.d1 = DailyLayout::kYearColumn;
    s.d2 = DailyLayout::kMonthColumn;
    s.d3 = DailyLayout::kDayColumn;
    s.timtyp = 1;
    s.t1 = DailyLayout::kHourColumn;
    s.t2 = DailyLayout::kMinuteColumn;
    // Zeros are copied too, so a quantity the layout lacks does not keep an earlier column.
    for (int a = 1; a <= kQuantityCount; ++a) s.a[a] = layout.realColumn[a];
    f.notes.headerLines = "station name and station line";
    f.notes.wholeNumbers = "year, day of year, month, day, hour, minute; UTC";
    f.notes.reals = std::string(layout.reals);
}

// The quantities of the layout, in the order of the column settings.
std::vector<Quantity> quantities_of(const DailyLayout& layout) {
    std::vector<Quantity> columns;
    for (int a = 1; a <= kQuantityCount; ++a) {
        if (layout.realColumn[a] != 0) columns.push_back(quantity_number(a));
    }
    return columns;
}

// Air temperature in degrees Celsius, the pyrgeometer temperatures in the unit found, and where each comes from.
void set_units_and_sources(const FormatImport& f, const DailyLayout& layout, const PyrgeometerUnit& unit) {
    f.settings.tflg = 1;
    // Without a valid temperature unit() is empty, which does not equal Kelvin, so degrees Celsius
    // are set, as reason() then says.
    f.settings.tdflg = unit.unit() == Unit::Kelvin ? 0 : 1;
    for (Quantity q : quantities_of(layout)) f.notes.columnSources[number_of(q)] = std::string(layout.name[number_of(q)]);
    // The 22-value layout has no pyrgeometer temperatures and so gets no note on their unit.
    if (layout.realColumn[number_of(Quantity::LWdTc)] != 0) f.notes.pyrgeometerUnit = unit.reason();
}

}  // namespace

ImportedFiles import_surfrad_files(const FormatImport& f) {
    DailyFile first;
    PyrgeometerUnit unit;
    // A copy: the files add their minutes here, while f.timeline stays as it was for a conversion,
    // which starts over with the first file.
    Timeline checked = f.timeline;
    std::string unreadFile;
    DailyFile unread;
    for (std::size_t i = 0; i < f.files.size(); ++i) {
        TextFile in(f.files[i], f.stop);
        if (in.compressed()) {
            refuse_input(f.files[i], 0, "gzip-compressed: skyflag reads SURFRAD and SOLRAD files as they are; decompress "
                                        "them first (gunzip)");
        }
        const DailyFile file = check_surfrad_file(in, checked);
        if (i == 0) first = file;
        check_same_station(file, first, f.files[i], f.files[0]);
        unit.agree(file.pyrgeometerUnit, f.files[i]);
        // The first difference is kept for the message; the loop goes on, since the remaining
        // files must still be checked.
        if (file.unreadLine != 0 && unreadFile.empty()) {
            unread = file;
            unreadFile = f.files[i];
        }
    }
    // Not null, as the check refuses a file without records; f.files must hold at least one file.
    const DailyLayout& layout = *first.layout;
    const std::string files = std::to_string(f.files.size()) + " " + std::string(layout.network) + " daily file(s) of " + first.name;
    const std::string siteSource = "station line of " + f.files[0];
    if (unreadFile.empty()) {
        f.timeline = checked;
        set_layout(f, layout);
        set_units_and_sources(f, layout, unit);
        auto [directory, names] = common_directory(f.files);
        return {directory, names, first.site, siteSource, files + ", read where they are"};
    }
    // skyflag would end a file at a value it cannot read: the files are converted instead, that value missing.
    const std::vector<Quantity> columns = quantities_of(layout);
    ConversionRun run(f.workdir, f.timeline, columns, f.stop);
    for (const std::string& file : f.files) {
        run.convert_text(file, [&](TextFile& in, RowSink& sink) { convert_surfrad_file(in, columns, sink); });
    }
    set_converted_layout(f.settings, f.notes, columns);
    // Values are converted as written, so the unit found by the check holds for the converted
    // files too.
    set_units_and_sources(f, layout, unit);
    return {"data/", run.names(), first.site, siteSource,
            files + ", converted into data/, as line " + std::to_string(unread.unreadLine) + " of " + unreadFile +
                " holds " + quote(unread.unreadValue) + ", which skyflag does not read"};
}

}  // namespace skyflag
