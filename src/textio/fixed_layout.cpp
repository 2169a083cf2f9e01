#include "textio/fixed_layout.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "textio/number_format.h"

namespace skyflag {

struct Layout::Descriptor {
    enum class Kind : uint8_t {
        Text,       // A (width 0: the item at its own length) or Aw
        Integer,    // Iw
        Real,       // Fw.d
        Skip,       // nX: width is n
        NewRecord,  // /
        Literal,    // quoted text
    };

    Kind kind;
    int width = 0;
    int decimals = 0;
    std::string literal;

    bool takes_item() const { return kind == Kind::Text || kind == Kind::Integer || kind == Kind::Real; }
};

namespace {

using Descriptor = Layout::Descriptor;
using Kind = Descriptor::Kind;

constexpr int kMaxNumber = 1000000;  // widths and repeat counts beyond this are surely typing errors

// Reads the notation left to right, expanding repeat counts and groups into a flat list.
class LayoutParser {
public:
    LayoutParser(std::string_view notation, std::vector<Descriptor>& out) : text_(notation), out_(out) {}

    // Returns the index where the layout is taken up again: the start of the last top-level group, or 0.
    std::size_t parse() {
        parse_list(0);
        if (pos_ != text_.size()) fail("unexpected character");
        return restart_;
    }

private:
    void parse_list(int depth) {
        parse_item(depth);
        while (skip_blanks(), pos_ < text_.size() && text_[pos_] == ',') {
            ++pos_;
            parse_item(depth);
        }
    }

    void parse_item(int depth) {
        skip_blanks();
        const bool counted = pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]));
        const int count = counted ? number() : 1;
        if (count == 0) fail("count of 0");
        if (pos_ >= text_.size()) fail("descriptor missing");
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_])));
        if (c == 'X') {
            if (!counted) fail("X without a column count");
            ++pos_;
            out_.push_back({Kind::Skip, count, 0, {}});
            return;
        }

        const std::size_t start = out_.size();
        if (c == '(') {
            ++pos_;
            parse_list(depth + 1);
            skip_blanks();
            if (pos_ >= text_.size() || text_[pos_] != ')') fail("missing )");
            ++pos_;
            if (depth == 0) restart_ = start;
        } else {
            out_.push_back(single_descriptor(c));
        }
        repeat_from(start, count);
    }

    Descriptor single_descriptor(char c) {
        ++pos_;
        switch (c) {
            case 'A': return {Kind::Text, has_digit() ? positive_number() : 0, 0, {}};
            case 'I': return {Kind::Integer, positive_number(), 0, {}};
            case 'F': {
                const int width = positive_number();
                if (pos_ >= text_.size() || text_[pos_] != '.') fail("F without decimals");
                ++pos_;
                if (!has_digit()) fail("F without decimals");
                return {Kind::Real, width, number(), {}};
            }
            case '/': return {Kind::NewRecord, 0, 0, {}};
            case '"':
            case '\'': return {Kind::Literal, 0, 0, quoted(c)};
            default: fail("unknown descriptor");
        }
    }

    // Text up to the closing quote; a doubled quote stands for one quote character.
    std::string quoted(char quote) {
        std::string literal;
        for (;;) {
            if (pos_ >= text_.size()) fail("unterminated text");
            const char c = text_[pos_++];
            if (c != quote) {
                literal += c;
            } else if (pos_ < text_.size() && text_[pos_] == quote) {
                literal += quote;
                ++pos_;
            } else {
                return literal;
            }
        }
    }

    void repeat_from(std::size_t start, int count) {
        const std::size_t end = out_.size();
        out_.reserve(start + (end - start) * static_cast<std::size_t>(count));
        for (int r = 1; r < count; ++r) {
            for (std::size_t i = start; i < end; ++i) out_.push_back(out_[i]);
        }
    }

    bool has_digit() const { return pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])); }

    int number() {
        if (!has_digit()) fail("number expected");
        int value = 0;
        while (has_digit()) {
            value = value * 10 + (text_[pos_++] - '0');
            if (value > kMaxNumber) fail("number too large");
        }
        return value;
    }

    int positive_number() {
        const int value = number();
        if (value == 0) fail("width of 0");
        return value;
    }

    void skip_blanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }

    [[noreturn]] void fail(const char* what) const {
        throw std::invalid_argument("layout \"" + std::string(text_) + "\": " + what + " at column " +
                                    std::to_string(pos_ + 1));
    }

    std::string_view text_;
    std::vector<Descriptor>& out_;
    std::size_t pos_ = 0;
    std::size_t restart_ = 0;
};

// The record being built in the caller's buffer. The buffer only grows, so a record line of a size seen
// before costs no allocation; skipped columns become blanks only when something is written after them.
class RecordText {
public:
    explicit RecordText(std::string& buffer) : buffer_(buffer) {}

    void skip(std::size_t columns) { column_ += columns; }

    // Where the next `width` characters go.
    char* field(std::size_t width) {
        const std::size_t end = column_ + width;
        if (end > buffer_.size() || column_ > length_) make_room(end);
        char* start = buffer_.data() + column_;
        length_ = column_ = end;
        return start;
    }

    // Hands the finished record to the sink and starts the next one.
    void finish(RecordSink& sink) {
        sink.write_record(std::string_view(buffer_.data(), length_));
        length_ = column_ = 0;
    }

private:
    // Grows the buffer to hold `end` characters and blanks the columns skipped since the last write.
    void make_room(std::size_t end) {
        if (end > buffer_.size()) buffer_.resize(std::max(end, 2 * buffer_.size()));
        std::fill(buffer_.data() + length_, buffer_.data() + column_, ' ');
    }

    std::string& buffer_;
    std::size_t length_ = 0;  // characters written
    std::size_t column_ = 0;  // where the next character goes; beyond length_ after an nX move
};

void check_item(const Descriptor& d, const Item& item) {
    const bool matches = (d.kind == Kind::Text && item.kind == Item::Kind::Text) ||
                         (d.kind == Kind::Integer && item.kind == Item::Kind::Integer) ||
                         (d.kind == Kind::Real && item.kind == Item::Kind::Real);
    if (!matches) throw std::logic_error("fixed-layout write: item does not match its descriptor");
}

// Writes the item in the field of its data descriptor.
void write_item(RecordText& record, const Descriptor& d, const Item& item) {
    check_item(d, item);
    if (d.kind == Kind::Integer) {
        format_integer(record.field(static_cast<std::size_t>(d.width)), d.width, item.integer);
    } else if (d.kind == Kind::Real) {
        format_fixed(record.field(static_cast<std::size_t>(d.width)), d.width, d.decimals, item.real);
    } else {
        const std::size_t length = item.text.size();
        const std::size_t width = d.width == 0 ? length : static_cast<std::size_t>(d.width);
        const std::size_t shown = std::min(width, length);
        char* field = record.field(width);
        std::fill_n(field, width - shown, ' ');
        std::copy_n(item.text.data(), shown, field + (width - shown));
    }
}

bool takes_items_from(const std::vector<Descriptor>& descriptors, std::size_t start) {
    return std::any_of(descriptors.begin() + static_cast<std::ptrdiff_t>(start), descriptors.end(),
                       [](const Descriptor& d) { return d.takes_item(); });
}

}  // namespace

Layout::Layout(std::string_view notation) { restart_ = LayoutParser(notation, descriptors_).parse(); }
Layout::~Layout() = default;
Layout::Layout(const Layout&) = default;
Layout& Layout::operator=(const Layout&) = default;

void write_fixed(RecordSink& sink, const Layout& layout, std::span<const Item> items, std::string& buffer) {
    const std::vector<Descriptor>& descriptors = layout.descriptors();
    RecordText record(buffer);
    std::size_t next_item = 0;
    std::size_t i = 0;
    for (;;) {
        if (i == descriptors.size()) {
            if (next_item == items.size()) break;
            if (!takes_items_from(descriptors, layout.restart_index())) {
                throw std::logic_error("fixed-layout write: the layout restarts without taking an item");
            }
            record.finish(sink);
            i = layout.restart_index();
            continue;
        }
        const Descriptor& d = descriptors[i++];
        if (d.takes_item()) {
            if (next_item == items.size()) break;  // the record ends before the first descriptor left without an item
            write_item(record, d, items[next_item++]);
        } else if (d.kind == Kind::Skip) {
            record.skip(static_cast<std::size_t>(d.width));
        } else if (d.kind == Kind::NewRecord) {
            record.finish(sink);
        } else {
            std::copy(d.literal.begin(), d.literal.end(), record.field(d.literal.size()));
        }
    }
    record.finish(sink);
}

}  // namespace skyflag
