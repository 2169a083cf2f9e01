// The ARM netCDF reader over arbitrary bytes, written to a file of this process first (the netCDF library reads
// files): the file opened, its time, site and quantities read, and every record converted into a timeline, as
// skyflag-import's first pass over a file does. Of an accepted file, every value must read back in skyflag as the
// same number, and a copy cut short must be refused, or (where only bytes no variable needs were cut) give the
// same minutes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "import/netcdf/arm_file.h"
#include "import/timeline.h"
#include "import_input.h"

using namespace skyflag;

namespace {

class TimelineSink final : public RowSink {
public:
    explicit TimelineSink(const std::string& file) : file_(file) {}
    void write_row(UtcMinute t, std::span<const std::string_view> values, long line) override {
        timeline_.add(t, file_, line);
        checked.write_row(t, values, line);
    }
    fuzzing::CheckedRows checked;

private:
    const std::string& file_;
    Timeline timeline_;
};

bool write_file(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// The digest of the minutes of the file holding the bytes; nothing when the reader refuses it.
std::optional<uint64_t> minutes_of(std::string_view bytes) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("skyflag-fuzz-netcdf-" + std::to_string(getpid()) + ".nc")).string();
    if (!write_file(path, bytes)) std::abort();
    std::optional<uint64_t> digest;
    try {
        const ArmFile file(path);
        std::vector<Quantity> columns;
        for (const ArmQuantity& q : file.quantities()) columns.push_back(q.quantity);
        TimelineSink sink(path);
        file.convert(columns, sink, {});
        digest = sink.checked.digest();
    } catch (const ImportError&) {
    }
    std::remove(path.c_str());
    return digest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto whole = minutes_of(bytes);
    if (!whole || size == 0) return 0;
    const std::size_t cut = (data[size / 2] * 257u + data[size - 1]) % size;
    const auto cutCopy = minutes_of(bytes.substr(0, cut));
    if (cutCopy && *cutCopy != *whole) {
        fuzzing::broken("a copy cut to " + std::to_string(cut) + " of " + std::to_string(size) +
                        " bytes was read as other minutes");
    }
    return 0;
}
