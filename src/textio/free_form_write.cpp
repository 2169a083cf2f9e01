/*
 * Renders items one after another into a single growing line and hands it to the sink record by
 * record, cutting only between items.
 */
#include "textio/free_form_write.h"

#include <string>
#include <string_view>

#include "textio/number_format.h"

namespace skyflag {
namespace {

constexpr std::size_t kLineWidth = 80;

void append_item(std::string& line, const Item& item) {
    switch (item.kind) {
        case Item::Kind::Integer: append_free_integer(line, item.integer); break;
        case Item::Kind::Real: append_free_real(line, item.real); break;
        case Item::Kind::Text: line.append(item.text); break;
    }
}

}  // namespace

void write_free(RecordSink& sink, std::span<const Item> items) {
    std::string line;
    bool line_has_item = false;
    for (const Item& item : items) {
        const std::size_t before = line.size();
        append_item(line, item);
        // An item that carries the line past its width starts the next record, unless it is the first one.
        if (line_has_item && line.size() > kLineWidth && line.size() > before) {
            // Three reals fill 75 columns and a fourth makes 100, so the first 75 go out and the
            // last 25 stay to begin the next record.
            sink.write_record(std::string_view(line).substr(0, before));
            line.erase(0, before);
        }
        line_has_item = true;
    }
    // Reached with an empty list too, which therefore writes one empty record.
    sink.write_record(line);
}

void write_free(RecordSink& sink, std::initializer_list<Item> items) {
    write_free(sink, std::span<const Item>(items.begin(), items.size()));
}

}  // namespace skyflag
