/*
 * Imports the SRML day files of one station in one run. What the files cannot tell, the place and
 * the time zone, is demanded before any of them is opened. The first file's header then sets the
 * station and the columns, and every file is converted under its own header once that agrees with
 * the first. Last come the settings and notes that describe the converted layout.
 */
#include "import/srml/srml_import.h"

#include "import/conversion_run.h"
#include "import/import_error.h"
#include "import/local_time.h"
#include "import/srml/srml_file.h"

namespace skyflag {

namespace {

// Consumes the first line, so the file is then placed at its first row, where convert_srml_rows
// must start. An empty file is refused like one with a wrong header.
SrmlHeader header_of(TextFile& in) {
    std::string_view line;
    const auto header = in.next_line(line) ? read_srml_header(line) : std::nullopt;
    if (!header) {
        refuse_input(in.name(), 1, "not an SRML day file: the first line must hold the station id, the year and the "
                                   "element codes, tab-separated");
    }
    return *header;
}

}  // namespace

ImportedFiles import_srml_files(const FormatImport& f, const Site& siteOption, std::optional<int> utcOffset) {
    if (!siteOption.located()) {
        refuse_input(f.files[0], 0, "no coordinates: SRML day files give none; give them with --site LAT,LON[,ELEV]");
    }
    if (!utcOffset) {
        refuse_input(f.files[0], 0, "no time zone: SRML day files are in local standard time without saying which; give "
                                    "it with --utc-offset HOURS (-8 for Pacific, -7 for Mountain standard time)");
    }
    SrmlHeader first;
    {
        // The first file is opened just for its header, as the run needs the quantities before it
        // converts anything; the loop below reads it again from the start.
        TextFile in(f.files[0], f.stop);
        read_checked(in, [&] { first = header_of(in); });
    }
    ConversionRun run(f.workdir, f.timeline, first.quantities, f.stop);
    for (const std::string& file : f.files) {
        run.convert_text(file, [&](TextFile& in, RowSink& sink) {
            const SrmlHeader header = header_of(in);
            // Element order and instrument digits may differ between files, since only station and
            // quantities are compared and each file's rows follow its own header.
            if (header.station != first.station || header.quantities != first.quantities) {
                refuse_input(file, 1, "station " + std::to_string(header.station) + " or its elements differ from " +
                                          f.files[0] + "'s (station " + std::to_string(first.station) +
                                          "): one station and one set of elements per run");
            }
            convert_srml_rows(in, header, first.quantities, *utcOffset, sink);
        });
    }
    set_converted_layout(f.settings, f.notes, first.quantities);
    for (std::size_t i = 0; i < first.quantities.size(); ++i) {
        // Quantities and codes run in parallel, so one index serves both.
        f.notes.columnSources[number_of(first.quantities[i])] = "element " + first.codes[i];
    }
    f.notes.wholeNumbers += ", from day of year and HHMM (the end of the minute) in local standard time " +
                            utc_offset_text(*utcOffset) + " (--utc-offset)";
    return {"data/", run.names(), Site{}, "--site",
            std::to_string(f.files.size()) + " SRML day file(s) of station " + std::to_string(first.station) +
                ", converted into data/"};
}

}  // namespace skyflag
