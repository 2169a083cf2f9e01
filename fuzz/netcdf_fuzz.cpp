// The ARM netCDF reader over arbitrary bytes, written to a file of this process first (the netCDF library reads
// files): the file opened, its time, site and quantities read, and every record converted into a timeline, as
// skyflag-import's first pass over a file does.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "import/import_error.h"
#include "import/netcdf/arm_file.h"
#include "import/timeline.h"

using namespace skyflag;

namespace {

class TimelineSink final : public RowSink {
public:
    explicit TimelineSink(const std::string& file) : file_(file) {}
    void write_row(UtcMinute t, std::span<const std::string_view>, long line) override {
        timeline_.add(t, file_, line);
    }

private:
    const std::string& file_;
    Timeline timeline_;
};

bool write_file(const std::string& path, const uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("skyflag-fuzz-netcdf-" + std::to_string(getpid()) + ".nc")).string();
    if (!write_file(path, data, size)) return 0;
    try {
        const ArmFile file(path);
        std::vector<Quantity> columns;
        for (const ArmQuantity& q : file.quantities()) columns.push_back(q.quantity);
        TimelineSink sink(path);
        file.convert(columns, sink, {});
    } catch (const ImportError&) {
    }
    std::remove(path.c_str());
    return 0;
}
