#include "import/converted_file.h"

#include <algorithm>
#include <cstring>

#include "import/measured_value.h"
#include "textio/number_format.h"

namespace skyflag {

namespace {

constexpr std::size_t kValueWidth = 8;
constexpr std::size_t kTimeWidth = 16;  // "yyyy mo dy hr mi"

std::size_t right_justified_width(std::string_view text) { return std::max(kValueWidth, text.size() + 1); }

// The text right-justified in kValueWidth columns, or after one blank when it fills them.
char* put_right_justified(char* out, std::string_view text) {
    const std::size_t blanks = text.size() < kValueWidth ? kValueWidth - text.size() : 1;
    std::memset(out, ' ', kValueWidth);  // one store; the text then covers the blanks it does not need
    std::memcpy(out + blanks, text.data(), text.size());
    return out + blanks + text.size();
}

// A number of 0 to 99 right-justified in 3 columns.
char* put_two_digits(char* out, int value) {
    out[0] = ' ';
    out[1] = value < 10 ? ' ' : static_cast<char>('0' + value / 10);
    out[2] = static_cast<char>('0' + value % 10);
    return out + 3;
}

char* put_time(char* out, const CivilMinute& c) {
    out = format_integer(out, 4, c.year);
    for (int part : {c.month, c.day, c.hour, c.minute}) out = put_two_digits(out, part);
    return out;
}

}  // namespace

ConvertedFile::ConvertedFile(std::string path, std::span<const Quantity> columns) : out_(std::move(path)) {
    std::string header = "year mo dy hr mi";
    for (Quantity q : columns) {
        const std::string_view name = field_name(q);
        const std::size_t end = header.size();
        header.resize(end + right_justified_width(name));
        put_right_justified(header.data() + end, name);
    }
    out_.write_record(header);
}

void ConvertedFile::write_row(UtcMinute t, std::span<const std::string_view> values) {
    std::size_t width = kTimeWidth;
    for (std::string_view value : values) width += right_justified_width(value.empty() ? kMissingText : value);
    line_.resize(width);
    char* out = put_time(line_.data(), civil_minute(t));
    for (std::string_view value : values) out = put_right_justified(out, value.empty() ? kMissingText : value);
    out_.write_record({line_.data(), static_cast<std::size_t>(out - line_.data())});
}

}  // namespace skyflag
