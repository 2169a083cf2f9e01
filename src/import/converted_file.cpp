#include "import/converted_file.h"

#include "import/measured_value.h"
#include "textio/number_format.h"

namespace skyflag {

namespace {

constexpr std::size_t kValueWidth = 8;

void append_right_justified(std::string& line, std::string_view text) {
    if (text.size() < kValueWidth) {
        line.append(kValueWidth - text.size(), ' ');
    } else {
        line += ' ';
    }
    line.append(text);
}

void append_integer(std::string& line, int width, int value) {
    char text[16];
    line.append(text, format_integer(text, width, value) - text);
}

}  // namespace

ConvertedFile::ConvertedFile(std::string path, std::span<const Quantity> columns) : out_(std::move(path)) {
    std::string header = "year mo dy hr mi";
    for (Quantity q : columns) append_right_justified(header, field_name(q));
    out_.write_record(header);
}

void ConvertedFile::write_row(UtcMinute t, std::span<const std::string_view> values) {
    const CivilMinute c = civil_minute(t);
    line_.clear();
    append_integer(line_, 4, c.year);
    append_integer(line_, 3, c.month);
    append_integer(line_, 3, c.day);
    append_integer(line_, 3, c.hour);
    append_integer(line_, 3, c.minute);
    for (std::string_view value : values) append_right_justified(line_, value.empty() ? kMissingText : value);
    out_.write_record(line_);
}

}  // namespace skyflag
