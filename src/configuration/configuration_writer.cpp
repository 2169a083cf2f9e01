/*
 * Writes settings as a configuration that the reader takes back entry by entry. Values become
 * text, EntryLines adds the caller's comment, and one record per entry goes to the sink. A value
 * or comment that would be cut, lost or split on reading is refused by throwing UnwritableSetting
 * with the entry's number and names. Entries before the refused one have then already reached the
 * sink, so the caller must discard that output.
 */
#include "configuration/configuration_writer.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "configuration/entry_names.h"

namespace skyflag {

namespace {

// Must stay above kExtraColumnWidth: an extra-column field has at most 12 characters, so padding
// to 15 keeps the comment out of the part the reader looks at.
constexpr std::size_t kCommentColumn = 15;
constexpr std::size_t kLongestPath = 199;  // the first 200 characters are read, the "*" among them
constexpr std::size_t kExtraColumnWidth = 12;

[[noreturn]] void refuse(int entry, const Settings& s, const std::string& why) {
    throw UnwritableSetting("entry " + std::to_string(entry) + " (" + entry_names(entry, s) + "): " + why);
}

bool has_line_end(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string whole(int32_t v) { return std::to_string(v); }

class EntryLines {
public:
    EntryLines(RecordSink& file, const Settings& s, const EntryComment& comment)
        : file_(file), s_(s), comment_(comment) {}

    // The entry's values, each separated by a blank, then its comment.
    void entry(int number, std::initializer_list<std::string> values) {
        std::string line;
        for (const std::string& v : values) line += (line.empty() ? "" : " ") + v;
        write(number, std::move(line));
    }
    void write(int number, std::string line) {
        const std::string comment = comment_(number);
        // A line end would split the record in two and shift every later entry, as entries are
        // known by their order alone.
        if (has_line_end(comment)) refuse(number, s_, "a comment cannot hold a line end");
        // "45.0 7.0" has 8 characters and gets 7 blanks; a line of 15 or more gets 2. At least one
        // blank thus always separates the values from the comment.
        line.append(line.size() < kCommentColumn ? kCommentColumn - line.size() : 2, ' ');
        file_.write_record(line + comment);
    }
    std::string real(int number, double v) const {
        if (!std::isfinite(v)) refuse(number, s_, "a configuration holds finite numbers only");
        return configuration_real(v);
    }

private:
    RecordSink& file_;
    const Settings& s_;
    const EntryComment& comment_;
};

void write_path(EntryLines& lines, const Settings& s) {
    const std::string& path = s.path;
    // Each condition is a path the reader would give back changed: it stops at the first "*" and
    // strips the blanks before it. An empty path is allowed and leaves a line that starts with
    // "*".
    if (path.find('*') != std::string::npos || has_line_end(path) || path.size() > kLongestPath ||
        (!path.empty() && path.back() == ' ')) {
        refuse(1, s, "the data directory is read up to its \"*\" within the first 200 characters, without the blanks "
                     "before it: at most 199 characters, no \"*\", no line end and no blank at its end");
    }
    lines.write(1, path + "*");
}

// The site and the record layout, entries 2 to 11.
void write_layout(EntryLines& lines, const Settings& s) {
    lines.entry(2, {lines.real(2, s.slat)});
    lines.entry(3, {lines.real(3, s.xlong)});
    lines.entry(4, {whole(s.nh)});
    lines.entry(5, {whole(s.numint)});
    lines.entry(6, {whole(s.numrel)});
    lines.entry(7, {whole(s.dattyp)});
    // Follows the branches of the reader's read_layout, so that each entry holds as many values as
    // will be read from it.
    if (s.dattyp == 1) {
        lines.entry(8, {whole(s.d1), whole(s.d2), whole(s.d3)});
    } else if (s.dattyp == 4) {
        lines.entry(8, {whole(s.d1), whole(s.d2)});
    } else {
        lines.entry(8, {whole(s.d1)});
    }
    lines.entry(9, {whole(s.timtyp)});
    if (s.timtyp == 1) {
        lines.entry(10, {whole(s.t1), whole(s.t2)});
    } else {
        lines.entry(10, {whole(s.t1)});
    }
    lines.entry(11, {whole(s.ip5)});
}

// The columns, units and switches, entries 12 to 34.
void write_columns_and_switches(EntryLines& lines, const Settings& s) {
    for (int i = 1; i <= 7; ++i) lines.entry(11 + i, {whole(s.a[i])});
    lines.entry(19, {whole(s.a[8]), whole(s.rhf)});
    lines.entry(20, {whole(s.a[9]), whole(s.pflg)});
    for (int i = 10; i <= 13; ++i) lines.entry(11 + i, {whole(s.a[i])});
    lines.entry(25, {whole(s.tflg)});
    lines.entry(26, {whole(s.tdflg)});
    lines.entry(27, {lines.real(27, s.tslim)});
    lines.entry(28, {whole(s.dirflg)});
    lines.entry(29, {whole(s.skip)});
    lines.entry(30, {whole(s.dyflg), whole(s.dnflg)});
    lines.entry(31, {whole(s.aflg)});
    lines.entry(32, {lines.real(32, s.bdat)});
    lines.entry(33, {whole(s.qclim), whole(s.SWlim)});
    lines.entry(34, {whole(s.qflg), whole(s.trflg)});
}

// The limit table, the clear-sky model, the pressures, the infrared-loss coefficients and enum, entries 35 to 63.
void write_limits_and_models(EntryLines& lines, const Settings& s) {
    for (int row = 1; row <= 21; ++row) {
        const int n = kFirstLimitRowEntry + row - 1;
        if (row <= 17) {
            lines.entry(n, {lines.real(n, s.cf[row]), lines.real(n, s.cf2[row])});
        } else {
            lines.entry(n, {lines.real(n, s.cf[row])});
        }
    }
    lines.entry(56, {lines.real(56, s.cswa)});
    lines.entry(57, {lines.real(57, s.cswb)});
    lines.entry(58, {lines.real(58, s.minprs), lines.real(58, s.dprs)});
    lines.entry(59, {whole(s.irl1), lines.real(59, s.irc1m), lines.real(59, s.irc1d)});
    lines.entry(60,
                {lines.real(60, s.difm1), lines.real(60, s.difm2), lines.real(60, s.difd1), lines.real(60, s.difd2)});
    lines.entry(61, {whole(s.irl2), lines.real(61, s.irc2m), lines.real(61, s.irc2d)});
    lines.entry(62,
                {lines.real(62, s.gswm1), lines.real(62, s.gswm2), lines.real(62, s.gswd1), lines.real(62, s.gswd2)});
    lines.entry(63, {whole(s.enum_)});
}

// Each extra column within the 12 characters read: its column, a blank and its title without the blanks after it.
void write_extra_columns(EntryLines& lines, const Settings& s) {
    // Bounds the index by kMaxExtraColumns, whatever enum holds; a negative count writes nothing.
    const int count = s.enum_ < kMaxExtraColumns ? s.enum_ : kMaxExtraColumns;
    for (int i = 1; i <= count; ++i) {
        std::string_view title(s.hdr[i].data(), s.hdr[i].size());
        // For a title of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, which
        // leaves the title empty.
        title = title.substr(0, title.find_last_not_of(' ') + 1);
        std::string field = whole(s.e[i]);
        if (!title.empty()) {
            field += ' ';
            field += title;
        }
        // Column 100 with an 8-character title takes exactly 12 and passes, column 1000 takes 13
        // and is refused. A leading blank would be lost, as the reader skips all blanks after the
        // number.
        if (field.size() > kExtraColumnWidth || title.starts_with(' ') || has_line_end(title)) {
            refuse(kFirstExtraColumnEntry + i - 1, s,
                   "the column, a blank and the title must fit in 12 characters, the title without a blank before "
                   "it or a line end");
        }
        lines.write(kFirstExtraColumnEntry + i - 1, field);
    }
}

}  // namespace

std::string configuration_real(double value) {
    char text[40];
    // Without a precision, to_chars gives the shortest digits that read back as the same double,
    // which fit easily in 40 characters. 300 comes out as "300" and gets ".0"; "0.5" and "1e+20"
    // already look like reals and stay as they are.
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::string s(text, result.ptr);
    if (s.find_first_of(".en") == std::string::npos) s += ".0";  // n: inf and nan, which are refused before
    return s;
}

void write_configuration(RecordSink& file, const Settings& s, const EntryComment& comment) {
    EntryLines lines(file, s, comment);
    // The calls follow the order of the entries in the file, which is the only thing that
    // identifies them to the reader.
    write_path(lines, s);
    write_layout(lines, s);
    write_columns_and_switches(lines, s);
    write_limits_and_models(lines, s);
    write_extra_columns(lines, s);
}

}  // namespace skyflag
