#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "import/quantity.h"
#include "import/row_sink.h"
#include "import/staged_workdir.h"
#include "import/text_file.h"
#include "import/timeline.h"
#include "textio/stop_signals.h"

namespace skyflag {

// Converts input files one after another into data files of the staged working directory, all with the same
// columns: one converted file per input file, named after it ("lin0616.dat.gz" and "lin0616.csv" give
// "lin0616.dat"), its minutes checked into the run's timeline.
class ConversionRun {
public:
    // Reads only while the stop request is not made (ImportInterrupted).
    ConversionRun(StagedWorkdir& workdir, Timeline& timeline, std::span<const Quantity> columns, StopRequest stop);

    // Reads the text file `input` with `reader`, which hands its rows to the sink; a refusal of garbled text of a
    // compressed file follows the refusal of its gzip data (read_checked). Refuses (ImportError, BadInput) two
    // inputs of one converted name and a converted file that would replace its input.
    void convert_text(const std::string& input, const std::function<void(TextFile&, RowSink&)>& reader);
    // The same for a file that `reader` opens itself (a netCDF file, read through its library).
    void convert_file(const std::string& input, const std::function<void(RowSink&)>& reader);

    // The converted files' names, in the order of conversion (the file list).
    const std::vector<std::string>& names() const { return names_; }

private:
    StagedWorkdir& workdir_;
    Timeline& timeline_;
    StopRequest stop_;
    std::vector<Quantity> columns_;
    std::vector<std::string> names_;
    std::vector<std::string> inputs_;
};

// "lin0616.dat.gz" gives "lin0616.dat", "Cabauw 2016.tab" gives "Cabauw 2016.dat".
std::string converted_file_name(const std::string& input);

}  // namespace skyflag
