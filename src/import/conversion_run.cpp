/*
 * Turns input files into data files of the staged directory, one call per file. Text input is
 * wrapped in a TextFile and passed on to the general path, which checks the names, opens the
 * output and lets the reader push rows through a sink. The timeline is shared by all files of a
 * run, so minutes are checked across files too.
 */
#include "import/conversion_run.h"

#include <algorithm>
#include <filesystem>

#include "import/converted_file.h"
#include "import/import_error.h"

namespace fs = std::filesystem;

namespace skyflag {

namespace {

// Checks each minute into the run's timeline, then writes it.
class ConvertingSink final : public RowSink {
public:
    ConvertingSink(ConvertedFile& out, Timeline& timeline, const std::string& input)
        : out_(out), timeline_(timeline), input_(input) {}
    void write_row(UtcMinute t, std::span<const std::string_view> values, long line) override {
        // The check comes first, so a minute that the timeline refuses by throwing is not written.
        timeline_.add(t, input_, line);
        out_.write_row(t, values);
    }

private:
    ConvertedFile& out_;
    Timeline& timeline_;
    const std::string& input_;
};

}  // namespace

std::string converted_file_name(const std::string& input) {
    fs::path name = fs::path(input).filename();
    // Takes off the compression ending first, so that "a.b.csv.gz" becomes "a.b.csv" and then
    // "a.b.dat".
    if (name.extension() == ".gz") name = name.stem();
    return name.stem().string() + ".dat";
}

ConversionRun::ConversionRun(StagedWorkdir& workdir, Timeline& timeline, std::span<const Quantity> columns,
                             StopRequest stop)
    : workdir_(workdir), timeline_(timeline), stop_(stop), columns_(columns.begin(), columns.end()) {}

void ConversionRun::convert_text(const std::string& input, const std::function<void(TextFile&, RowSink&)>& reader) {
    convert_file(input, [&](RowSink& sink) {
        TextFile in(input, stop_);
        read_checked(in, [&] { reader(in, sink); });
    });
}

void ConversionRun::convert_file(const std::string& input, const std::function<void(RowSink&)>& reader) {
    const std::string name = converted_file_name(input);
    const auto same = std::find(names_.begin(), names_.end(), name);
    if (same != names_.end()) {
        // The two lists grow together, so the position of the name also finds the input that took
        // it.
        refuse_input(input, 0, "converts to data/" + name + " as " + inputs_[same - names_.begin()] +
                                   " does: give input files different names");
    }
    // With an error code the comparison does not throw; it yields false when the converted file
    // does not exist yet.
    std::error_code ec;
    if (fs::equivalent(input, workdir_.final_path("data/" + name), ec)) {
        refuse_input(input, 0, "its converted file data/" + name + " would replace it: import into another working directory");
    }
    ConvertedFile out(workdir_.staged("data/" + name), columns_);
    ConvertingSink sink(out, timeline_, input);
    reader(sink);
    out.close();
    // Recorded only after the close, so a conversion that throws leaves no name in the file list.
    names_.push_back(name);
    inputs_.push_back(input);
}

}  // namespace skyflag
