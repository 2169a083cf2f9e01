#include "import/importer.h"

#include <cmath>
#include <cstdlib>

#include "import/configuration_file.h"
#include "import/default_settings.h"
#include "import/bsrn/bsrn_import.h"
#include "import/format_import.h"
#include "import/import_error.h"
#include "import/netcdf/netcdf_import.h"
#include "import/netcdf/netcdf_signature.h"
#include "import/srml/srml_file.h"
#include "import/srml/srml_import.h"
#include "import/staged_workdir.h"
#include "import/surfrad/surfrad_file.h"
#include "import/surfrad/surfrad_import.h"
#include "import/table/table_import.h"
#include "import/text_file.h"
#include "import/timeline.h"
#include "textio/number_format.h"
#include "textio/output_file.h"

namespace skyflag {

namespace {

// The longest data directory skyflag.cnf can give (its first 200 characters are read, the "*" among them) and
// the longest entry of skyflag.dir.
constexpr std::size_t kLongestDirectory = 190;
constexpr std::size_t kLongestEntry = 80;
// The lowest default pressure the configuration checks accept.

// Refuses (ImportError, BadInput) an input file that cannot be read or holds nothing, whatever its format.
void refuse_empty_files(const std::vector<std::string>& files, StopRequest stop) {
    for (const std::string& file : files) {
        TextFile in(file, stop);
        if (in.empty()) refuse_input(file, 0, in.compressed() ? "empty file: its gzip data hold nothing" : "empty file");
    }
}

// The format of a file by its content: a netCDF file by its signature (gzip-compressed too); a BSRN
// station-to-archive file starts with *U0001 or *C0001; a SURFRAD daily file has a station line second; an SRML
// day file a first line of tab-separated whole numbers (station, year, element codes); anything else is read as a
// table. Refuses (ImportError, BadInput) a file that cannot be read.
InputFormat detect_format(const std::string& path) {
    if (has_netcdf_signature(path)) return InputFormat::Netcdf;
    TextFile in(path);
    std::string_view line;
    if (!in.next_line(line)) return InputFormat::Table;
    if (line.rfind("*U0001", 0) == 0 || line.rfind("*C0001", 0) == 0) return InputFormat::Bsrn;
    if (read_srml_header(line)) return InputFormat::Srml;
    if (in.next_line(line) && read_surfrad_station_line(line)) return InputFormat::Surfrad;
    return InputFormat::Table;
}

InputFormat format_of_run(const ImportRequest& r) {
    if (r.format) return *r.format;
    const InputFormat first = detect_format(r.files.front());
    for (std::size_t i = 1; i < r.files.size(); ++i) {
        const InputFormat format = detect_format(r.files[i]);
        if (format != first) {
            refuse_input(r.files[i], 0, "is a " + std::string(format_name(format)) + " file, " + r.files.front() +
                                            " a " + std::string(format_name(first)) + " file: one format per run");
        }
    }
    return first;
}

// A coordinate to the micro-degree (or an elevation to the micrometre): what the files give, without the noise of
// arithmetic such as the BSRN longitude + 180 taken back.
double to_six_decimals(double value) {
    char text[48];
    *format_fixed(text, sizeof text - 1, 6, value) = '\0';
    return std::strtod(text, nullptr);
}

void set_site(Settings& s, ConfigurationNotes& notes, const Site& site) {
    s.slat = to_six_decimals(*site.latitude);
    s.xlong = to_six_decimals(*site.longitude);
    if (site.elevation) {
        notes.elevation = to_six_decimals(*site.elevation);
        s.dprs = default_pressure(*site.elevation);
    }
}

void write_file_list(const std::string& path, const std::vector<std::string>& entries, const std::vector<std::string>& files) {
    OutputFile list(path);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        if (entry.size() > kLongestEntry || entry.front() == ' ' || entry.back() == ' ') {
            refuse_input(files[i], 0, "skyflag.dir cannot list " + quote(entry) +
                                          ": its entries hold at most 80 characters, without blanks at either end");
        }
        list.write_record(entry);
    }
    list.close();
}

}  // namespace

ImportReport run_import(const ImportRequest& r, StopRequest stop) {
    StagedWorkdir workdir(r.workdir, r.force);
    refuse_empty_files(r.files, stop);
    const InputFormat format = format_of_run(r);
    if ((!r.columns.empty() || r.shortHeader) && format != InputFormat::Table) {
        throw ImportError(ImportStatus::Usage, std::string(r.shortHeader ? "--short-header" : "--column") +
                                                   " applies to tables, not to " + std::string(format_name(format)) + " files");
    }
    if (r.utcOffset && format != InputFormat::Table && format != InputFormat::Srml) {
        throw ImportError(ImportStatus::Usage, "--utc-offset applies to tables in local time, not to " +
                                                   std::string(format_name(format)) + " files (their times are UTC)");
    }
    Settings settings = default_settings();
    ConfigurationNotes notes;
    Timeline timeline;
    const FormatImport f{r.files, workdir, timeline, settings, notes, stop};
    ImportedFiles imported = format == InputFormat::Bsrn     ? import_bsrn_files(f)
                             : format == InputFormat::Table  ? import_table_files(f, r.columns, r.site, r.utcOffset, r.shortHeader)
                             : format == InputFormat::Srml   ? import_srml_files(f, r.site, r.utcOffset)
                             : format == InputFormat::Netcdf ? import_netcdf_files(f, r.site)
                                                             : import_surfrad_files(f);
    if (timeline.minutes() == 0) refuse_input(r.files.front(), 0, "no measurements in the input file(s)");
    if (imported.dataDirectory.size() > kLongestDirectory || imported.dataDirectory.find('*') != std::string::npos) {
        refuse_input(r.files.front(), 0, "skyflag.cnf cannot name the directory " + imported.dataDirectory +
                                             ": at most 190 characters and no '*'");
    }
    const Site site = imported.site.overridden_by(r.site);
    set_site(settings, notes, site);
    notes.siteSource = r.site.located() ? "--site" : imported.siteSource;
    notes.origin = imported.origin;
    settings.path = imported.dataDirectory;
    write_configuration(workdir.staged("skyflag.cnf"), settings, notes);
    write_file_list(workdir.staged("skyflag.dir"), imported.fileList, r.files);
    stop_if_requested(stop);
    const auto backup = workdir.commit();
    return {format,
            r.files.size(),
            timeline.minutes(),
            *timeline.first(),
            *timeline.last(),
            site,
            workdir.target().string(),
            backup ? backup->string() : std::string()};
}

}  // namespace skyflag
