/*
 * Converts a list of BSRN files with one reader and one run, then describes the result in the
 * settings and notes it was handed. The first file settles the station number and the coordinates.
 * The settings are adjusted after the loop, once it is known whether some file held upward
 * radiation.
 */
#include "import/bsrn/bsrn_import.h"

#include "import/bsrn/bsrn_file.h"
#include "import/conversion_run.h"
#include "import/import_error.h"

namespace skyflag {

ImportedFiles import_bsrn_files(const FormatImport& f) {
    BsrnReader reader;
    ConversionRun run(f.workdir, f.timeline, BsrnReader::columns(), f.stop);
    BsrnFileInfo first;
    bool upward = false;
    for (std::size_t i = 0; i < f.files.size(); ++i) {
        BsrnFileInfo info;
        run.convert_text(f.files[i], [&](TextFile& in, RowSink& sink) { info = reader.convert(in, sink); });
        if (i == 0) first = info;
        // The number is known only once the file is read, so a file of another station is refused
        // after its conversion.
        if (info.station != first.station) {
            refuse_input(f.files[i], 0, "holds station " + std::to_string(info.station) + ", " + f.files[0] +
                                            " station " + std::to_string(first.station) + ": one station per run");
        }
        upward |= info.upward;
    }
    set_converted_layout(f.settings, f.notes, BsrnReader::columns());
    for (Quantity q : BsrnReader::columns()) {
        const bool lr0300 = q == Quantity::SWup || q == Quantity::LWup;
        // One file with LR0300 is enough to keep both upward columns mapped.
        if (lr0300 && !upward) f.settings.a[number_of(q)] = 0;
        f.notes.columnSources[number_of(q)] = lr0300 ? "LR0300" : "LR0100";
    }
    // Replaces the plain LR0100 that the loop has just put here.
    f.notes.columnSources[number_of(Quantity::DIR)] = "LR0100, direct-normal";
    return {"data/", run.names(), first.site, "LR0004 of " + f.files[0],
            std::to_string(f.files.size()) + " BSRN station-to-archive file(s) of station " + std::to_string(first.station) +
                ", converted into data/"};
}

}  // namespace skyflag
