#include <array>
#include <filesystem>

#include "import/format_import.h"
#include "import/import_error.h"
#include "import/surfrad/surfrad_file.h"

namespace fs = std::filesystem;

namespace skyflag {

namespace {

// The network's names of the quantities, by quantity number.
constexpr std::array<const char*, kQuantityCount + 1> kNames = {
    "", "dw_solar", "diffuse", "direct_n", "uw_solar", "dw_ir", "uw_ir", "temp", "rh", "pressure",
    "dw_casetemp", "dw_dometemp", "uw_casetemp", "uw_dometemp"};

// The directory that holds all files (ending with "/"), and each file's name below it.
std::pair<std::string, std::vector<std::string>> common_directory(const std::vector<std::string>& files) {
    std::vector<fs::path> paths;
    for (const std::string& file : files) paths.push_back(fs::absolute(file).lexically_normal());
    fs::path common = paths.front().parent_path();
    const auto holds = [&](const fs::path& p) {
        const fs::path relative = p.lexically_relative(common);
        return !relative.empty() && *relative.begin() != "..";
    };
    for (const fs::path& p : paths) {
        while (!holds(p)) common = common.parent_path();
    }
    std::vector<std::string> names;
    for (const fs::path& p : paths) names.push_back(p.lexically_relative(common).string());
    std::string directory = common.string();
    if (directory.back() != '/') directory += '/';
    return {directory, names};
}

}  // namespace

ImportedFiles import_surfrad_files(const FormatImport& f) {
    SurfradStation first;
    for (std::size_t i = 0; i < f.files.size(); ++i) {
        LineReader in(f.files[i], f.stop);
        if (in.compressed()) {
            refuse_input(f.files[i], 0, "gzip-compressed: skyflag reads SURFRAD files as they are; decompress them first "
                                        "(gunzip)");
        }
        const SurfradStation station = check_surfrad_file(in, f.timeline);
        if (i == 0) first = station;
        if (station.name != first.name || !station.site.same_place(first.site)) {
            refuse_input(f.files[i], 0, "holds station '" + station.name + "' at " + to_text(station.site) + ", " +
                                            f.files[0] + " '" + first.name + "' at " + to_text(first.site) +
                                            ": one station per run");
        }
    }
    Settings& s = f.settings;
    s.nh = SurfradLayout::kHeaderLines;
    s.numint = SurfradLayout::kWholeNumbers;
    s.numrel = SurfradLayout::kReals;
    s.dattyp = 1;
    s.d1 = SurfradLayout::kYearColumn;
    s.d2 = SurfradLayout::kMonthColumn;
    s.d3 = SurfradLayout::kDayColumn;
    s.timtyp = 1;
    s.t1 = SurfradLayout::kHourColumn;
    s.t2 = SurfradLayout::kMinuteColumn;
    s.tflg = 1;
    s.tdflg = 1;
    for (int a = 1; a <= kQuantityCount; ++a) {
        s.a[a] = SurfradLayout::real_column(quantity_number(a));
        f.notes.columnSources[a] = kNames[a];
    }
    f.notes.headerLines = "station name and station line";
    f.notes.wholeNumbers = "year, day of year, month, day, hour, minute; UTC";
    f.notes.reals = "decimal hour, zenith angle, then 20 pairs of value and quality code";
    auto [directory, names] = common_directory(f.files);
    return {directory, names, first.site, "station line of " + f.files[0],
            std::to_string(f.files.size()) + " SURFRAD daily file(s) of " + first.name + ", read where they are"};
}

}  // namespace skyflag
