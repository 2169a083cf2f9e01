/*
 * Reads the header line of an SRML day file and converts the rows below it to UTC minutes with one
 * text per column. The header fixes the layout: every element takes two fields in a row, a value
 * and a flag, whether it is read or not. Header elements therefore keep their file order, while
 * the quantities handed on are sorted and free of duplicates. A row goes to the sink only after
 * all its fields have been checked.
 */
#include "import/srml/srml_file.h"

#include <algorithm>
#include <array>

#include "core/date_time.h"
#include "import/import_error.h"
#include "import/measured_value.h"
#include "import/text_words.h"
#include "import/time_text.h"

namespace skyflag {

namespace {

// Bounds the field arrays of header and rows alike: a header of 64 fields has 31 elements, and its
// rows then need 2 + 2 * 31 = 64 fields.
constexpr std::size_t kMostFields = 64;
constexpr std::string_view kMissingFlag = "99";

struct Element {
    int code;  // the first three digits
    Quantity quantity;
};
constexpr std::array<Element, 5> kElements = {{{100, Quantity::GSW},
                                                {201, Quantity::DIR},
                                                {300, Quantity::DIF},
                                                {930, Quantity::Ta},
                                                {933, Quantity::RH}}};

std::optional<Quantity> quantity_of(int code) {
    for (const Element& e : kElements) {
        // Dropping the last digit leaves the element: 1001 and 1002 both give 100, global.
        if (e.code == code / 10) return e.quantity;
    }
    return std::nullopt;
}

// Returns the number of fields in the line even when it exceeds out, where only the first ones are
// stored, so callers must check the count before using them. The fields are views into the line,
// and an empty line counts as one empty field.
std::size_t tab_fields(std::string_view line, std::span<std::string_view> out) {
    std::size_t count = 0;
    for (std::size_t at = 0;; ++count) {
        const std::size_t tab = line.find('\t', at);
        if (count < out.size()) out[count] = trimmed(line.substr(at, tab == std::string_view::npos ? tab : tab - at));
        if (tab == std::string_view::npos) return count + 1;
        at = tab + 1;
    }
}

}  // namespace

std::optional<SrmlHeader> read_srml_header(std::string_view line) {
    std::array<std::string_view, kMostFields> fields;
    const std::size_t count = tab_fields(line, fields);
    // The least is station, year and one pair of code and 0; an odd count would leave a code
    // without its partner.
    if (count < 4 || count % 2 != 0 || count > kMostFields) return std::nullopt;
    std::array<int, kMostFields> numbers{};
    for (std::size_t i = 0; i < count; ++i) {
        const auto number = whole_number(fields[i]);
        if (!number) return std::nullopt;
        numbers[i] = *number;
    }
    SrmlHeader header{numbers[0], numbers[1], {}, {}, {}};
    if (header.year < kFirstYear || header.year > kLastYear) return std::nullopt;
    std::vector<std::pair<Quantity, std::string>> fed;  // the first instrument of each element read
    for (std::size_t i = 2; i < count; i += 2) {
        auto quantity = quantity_of(numbers[i]);
        const auto same = [&](const auto& f) { return quantity && f.first == *quantity; };
        // A repeated quantity is emptied but still pushed below, to hold its place in the row.
        // Codes 1001, 9301, 1002 give the elements GSW, Ta and none.
        if (std::find_if(fed.begin(), fed.end(), same) != fed.end()) quantity.reset();
        header.elements.push_back(quantity);
        if (quantity) fed.emplace_back(*quantity, std::string(fields[i]));
    }
    // Each quantity occurs once here, so the order depends on the quantity alone and does not
    // change with the order in the file. The codes move along with their quantities.
    std::sort(fed.begin(), fed.end());
    for (const auto& [q, code] : fed) {
        header.quantities.push_back(q);
        header.codes.push_back(code);
    }
    return header;
}

void convert_srml_rows(TextFile& in, const SrmlHeader& header, std::span<const Quantity> columns, int utcOffset,
                       RowSink& sink) {
    const std::size_t expected = 2 + 2 * header.elements.size();
    std::array<std::string_view, kMostFields> fields;
    std::vector<std::string_view> texts(columns.size());
    // One buffer per column, because texts holds views into them. They are overwritten by the next
    // row, so the sink must use the texts during its call.
    std::vector<ValueBuffer> buffers(columns.size());
    std::string_view line;
    while (in.next_line(line)) {
        if (trimmed(line).empty()) continue;
        const auto refuse = [&](const std::string& what) { refuse_input(in.name(), in.line_number(), what); };
        const std::size_t count = tab_fields(line, fields);
        if (count != expected) {
            refuse(std::to_string(count) + " fields; the first line's " + std::to_string(header.elements.size()) +
                   " elements give rows of " + std::to_string(expected) + " (day of year, HHMM, a value and a flag each)");
        }
        const auto day = whole_number(fields[0]);
        const auto hhmm = whole_number(fields[1]);
        const int days = days_in_month(header.year, 2) == 29 ? 366 : 365;
        // 2400 passes as the end of the day's last minute, 0000 does not, and the last two digits
        // must be minutes, so 1260 is refused. Day 366 passes only in a leap year.
        if (!day || *day < 1 || *day > days || !hhmm || *hhmm < 1 || *hhmm > 2400 || *hhmm % 100 > 59) {
            refuse("no day of year of " + std::to_string(header.year) + " and time from 0001 to 2400 in " +
                   quote(fields[0]) + " and " + quote(fields[1]));
        }
        // HHMM ends the minute: 0001 is 00:00 to 00:01.
        const UtcMinute start = utc_minute({header.year, 1, 1, 0, 0}) + static_cast<UtcMinute>(*day - 1) * kMinutesPerDay;
        // With an offset of -480, 0001 on day 1 becomes 0 + 1 - 1 + 480, or 08:00 UTC. 2400 gives
        // minute 1439, 23:59 local time, which may fall on the next UTC day or year.
        const UtcMinute t = start + (*hhmm / 100) * 60 + *hhmm % 100 - 1 - utcOffset;
        // Without this, a value missing in this row would repeat the text of the row before.
        for (std::size_t c = 0; c < columns.size(); ++c) texts[c] = {};
        for (std::size_t e = 0; e < header.elements.size(); ++e) {
            if (!header.elements[e]) continue;
            const MeasuredValue v = read_measured_value(fields[2 + 2 * e]);
            // Checked before the flag, so an unreadable value refuses the file even when flagged
            // 99. Elements that are not read were skipped above, unchecked.
            if (v.kind == MeasuredValue::Kind::NotANumber) refuse(quote(v.text) + " is not a number");
            if (v.kind == MeasuredValue::Kind::Missing || fields[3 + 2 * e] == kMissingFlag) continue;
            const auto column = std::find(columns.begin(), columns.end(), *header.elements[e]);
            if (column == columns.end()) continue;
            const std::size_t c = static_cast<std::size_t>(column - columns.begin());
            texts[c] = converted_text(v, buffers[c]);
        }
        sink.write_row(t, texts, in.line_number());
    }
}

}  // namespace skyflag
