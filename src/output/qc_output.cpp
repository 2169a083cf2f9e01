/*
 * Lays out the QC output lines from one table of columns, which drives the header titles, the
 * widths and the formatting of each value. The short record is the first part of the same table,
 * so both variants share all the code and differ in how many fields they take. QcOutputFormat
 * keeps one line buffer per variant and rewrites just the fields whose value changed, so an object
 * must not be used by two threads at once.
 */
#include "output/qc_output.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>

#include "textio/number_format.h"

namespace skyflag {

namespace {

using MR = MeasurementRecord;
using Column = RecordField;

// These helpers fill in one source for the value, a real member, a whole member or a flag number,
// and leave the others null or 0. Readers test real first, then whole, and take qc[flag] when both
// are null.
constexpr Column real(const char* title, int width, int decimals, double MR::*value) {
    return {title, width, decimals, value, nullptr, 0};
}
constexpr Column whole(const char* title, int width, int32_t MR::*value) { return {title, width, -1, nullptr, value, 0}; }
constexpr Column flag(const char* title, int n) { return {title, 5, -1, nullptr, nullptr, n}; }
constexpr Column f10_1(const char* title, double MR::*value) { return real(title, 10, 1, value); }

// The long record, 2I8,14F10.1,21I5,F9.1,F9.5,29F10.1,3F10.3,29F10.1 (889 characters); its first 42 fields,
// 2I8,14F10.1,21I5,F9.1,F9.5,3F10.1 (309 characters), are the short record. The extra columns follow as F12.4.
constexpr Column kColumns[] = {
    whole("Date", 8, &MR::Date), whole("Time", 8, &MR::Time),
    f10_1("BESW", &MR::BESW), f10_1("GSW", &MR::GSW), f10_1("DIF", &MR::DIF), f10_1("DIR", &MR::DIR),
    f10_1("SWup", &MR::SWup), f10_1("LWdn", &MR::LWdn), f10_1("LWup", &MR::LWup), f10_1("Ta", &MR::Ta),
    f10_1("RH", &MR::RH), f10_1("Prs", &MR::Prs), f10_1("LWdTc", &MR::LWdTc), f10_1("LWdTd", &MR::LWdTd),
    f10_1("LWuTc", &MR::LWuTc), f10_1("LWuTd", &MR::LWuTd),
    flag("qc1", 1), flag("qc2", 2), flag("qc3", 3), flag("qc4", 4), flag("qc5", 5), flag("qc6", 6),
    flag("qc7", 7), flag("qc8", 8), flag("qc9", 9), flag("qc10", 10), flag("qc11", 11), flag("qc12", 12),
    flag("qc13", 13), flag("qc14", 14), flag("qc15", 15), flag("qc16", 16), flag("qc17", 17), flag("qc18", 18),
    flag("qc19", 19), whole("gflg", 5, &MR::gflg), whole("dflg", 5, &MR::dflg),
    real("Z", 9, 1, &MR::Z), real("AU", 9, 5, &MR::AU),
    f10_1("ClrSW", &MR::ClrSW), f10_1("DifCorr", &MR::DifCorr), f10_1("GSWCorr", &MR::GSWCorr),
    f10_1("PGSWmin", &MR::PGSWmin), f10_1("PGSWmax", &MR::PGSWmax), f10_1("PDifmin", &MR::PDifmin),
    f10_1("PDifmax", &MR::PDifmax), f10_1("PDirmin", &MR::PDirmin), f10_1("PDirmax", &MR::PDirmax),
    f10_1("PSWupmin", &MR::PSWupmin), f10_1("PSWupmax", &MR::PSWupmax), f10_1("PLWdnmin", &MR::PLWdnmin),
    f10_1("PLWdnmax", &MR::PLWdnmax), f10_1("PLWupmin", &MR::PLWupmin), f10_1("PLWupmax", &MR::PLWupmax),
    f10_1("EGSWmin", &MR::EGSWmin), f10_1("EGSWmax", &MR::EGSWmax), f10_1("EDifmin", &MR::EDifmin),
    f10_1("EDifmax", &MR::EDifmax), f10_1("EDirmin", &MR::EDirmin), f10_1("EDirmax", &MR::EDirmax),
    f10_1("ESWupmin", &MR::ESWupmin), f10_1("ESWupmax", &MR::ESWupmax), f10_1("ELWdnmin", &MR::ELWdnmin),
    f10_1("ELWdnmax", &MR::ELWdnmax), f10_1("ELWupmin", &MR::ELWupmin), f10_1("ELWupmax", &MR::ELWupmax),
    f10_1("ESWupmxn", &MR::ESWupmxn), f10_1("ESWupmxs", &MR::ESWupmxs),
    real("G/S min", 10, 3, &MR::GSmin), real("G/S max", 10, 3, &MR::GSmax), real("DRmax", 10, 3, &MR::DRmax),
    f10_1("Swup/Sum", &MR::SWdnRef), f10_1("LWdnTmin", &MR::LWdnTmin), f10_1("LWdnTmax", &MR::LWdnTmax),
    f10_1("LwupTmin", &MR::LwupTmin), f10_1("LwupTmax", &MR::LwupTmax), f10_1("Lup-Lm2", &MR::LupMinusLm2),
    f10_1("Lup+Lm2", &MR::LupPlusLm2),
    f10_1("CGSWmax", &MR::CGSWmax), f10_1("CDifmax", &MR::CDifmax), f10_1("CDirmax", &MR::CDirmax),
    f10_1("CSWupmax", &MR::CSWupmax), f10_1("CLWdnmin", &MR::CLWdnmin), f10_1("CLWdnmax", &MR::CLWdnmax),
    f10_1("CLWupmin", &MR::CLWupmin), f10_1("CLWupmax", &MR::CLWupmax), f10_1("CSWupmxn", &MR::CSWupmxn),
    f10_1("CSWupmxs", &MR::CSWupmxs), f10_1("CLdnTmin", &MR::CLdnTmin), f10_1("CLdnTmax", &MR::CLdnTmax),
    f10_1("CLupTmin", &MR::CLupTmin), f10_1("CLupTmax", &MR::CLupTmax), f10_1("Lup-Clim", &MR::LupMinusClim),
    f10_1("Lup+Clim", &MR::LupPlusClim), f10_1("TacdLdn", &MR::TacdLdn), f10_1("TacdLup", &MR::TacdLup),
    f10_1("Tc-TdMin", &MR::TcTdMin), f10_1("Tc-TdMax", &MR::TcTdMax), f10_1("AvgLWT", &MR::AvgLWT),
    f10_1("RLim", &MR::RLim),
};
// The number 100 is also written out in field_count, in the constructor and in the size of
// Line::shown, so a new column means changing all of them. A column put among the first 42 also
// changes the short record.
static_assert(std::size(kColumns) == 100);
constexpr int kShortFields = 42;

// Every variant but Short counts as the full table, HeaderOnly and None included.
int field_count(OutputVariant variant) { return variant == OutputVariant::Short ? kShortFields : 100; }

int line_width(int fields) {
    int width = 0;
    for (int i = 0; i < fields; ++i) width += kColumns[i].width;
    return width;
}

std::string title_text(int fields) {
    std::string text;
    for (int i = 0; i < fields; ++i) {
        const std::string_view title = kColumns[i].title;
        // Right-justifies the title over its field: "GSW" in a width of 10 gets 7 blanks. A title
        // longer than its width would make the unsigned count wrap.
        text.append(kColumns[i].width - title.size(), ' ');
        text.append(title);
    }
    return text;
}

// The value of a field as bits: equal bits make equal text.
uint64_t field_bits(const Column& c, const MeasurementRecord& r) {
    // Comparing bits instead of doubles lets a repeated NaN count as unchanged, and keeps 0.0 and
    // -0.0 apart, whose text may differ.
    if (c.real != nullptr) return std::bit_cast<uint64_t>(r.*c.real);
    return static_cast<uint32_t>(c.whole != nullptr ? r.*c.whole : r.qc[c.flag]);
}

void format_field(char* out, const Column& c, const MeasurementRecord& r) {
    if (c.real != nullptr) {
        format_fixed(out, c.width, c.decimals, r.*c.real);
    } else {
        format_integer(out, c.width, c.whole != nullptr ? r.*c.whole : r.qc[c.flag]);
    }
}

}  // namespace

std::span<const RecordField> record_fields(OutputVariant variant) {
    return std::span<const RecordField>(kColumns, static_cast<std::size_t>(field_count(variant)));
}

// Zero and negative flags give no output, 1 the short and 2 the long record, and 3 or more a file
// with a header line but no records.
OutputVariant output_variant(int32_t flag) {
    if (flag <= 0) return OutputVariant::None;
    if (flag == 1) return OutputVariant::Short;
    if (flag == 2) return OutputVariant::Long;
    return OutputVariant::HeaderOnly;
}

std::span<const double> extra_column_values(const Settings& settings, const LineSet& lineSet,
                                            std::array<double, kMaxExtraColumns>& values) {
    // The count is held to 0..kMaxExtraColumns so that the caller's array is never overrun. The
    // settings count from 1: with enum_ 3, values[0..2] come from e[1..3]. The span returned
    // points into that array and is good only as long as it lives.
    const int count = std::clamp(settings.enum_, 0, kMaxExtraColumns);
    for (int i = 0; i < count; ++i) values[i] = lineSet.real(settings.e[i + 1]);
    return std::span<const double>(values.data(), count);
}

QcOutputFormat::QcOutputFormat(const Settings& settings)
    : settings_(settings), shortTitles_(title_text(kShortFields)), longTitles_(title_text(100)) {
    // Both buffers get the full size at once, 889 characters plus 12 for each possible extra
    // column, because format_record writes through a bare pointer and never grows them.
    for (Line* line : {&short_, &long_}) line->text.resize(line_width(100) + kMaxExtraColumns * kExtraColumnWidth);
}

void QcOutputFormat::write_header(RecordSink& sink, OutputVariant variant) {
    static const Layout shortHeader("A,60(4X,A8)");
    static const Layout longHeader("A,1X,60(4X,A8)");
    // Item 0 is the whole line of fixed titles and items 1 to extra are the extra titles; only
    // these are passed on. HeaderOnly takes the long titles.
    std::array<Item, kMaxExtraColumns + 1> items{Item(variant == OutputVariant::Short ? shortTitles_ : longTitles_)};
    const int extra = std::clamp(settings_.enum_, 0, kMaxExtraColumns);
    // Takes 8 characters whatever they hold; with the 4 blanks of the layout they fill the 12 of
    // an extra column.
    for (int i = 1; i <= extra; ++i) items[i] = Item(std::string_view(settings_.hdr[i].data(), 8));
    write_fixed(sink, variant == OutputVariant::Short ? shortHeader : longHeader,
                std::span<const Item>(items.data(), extra + 1), buffer_);
}

// Consecutive records share many values (the date, flags, missing values, limits): a field whose value is the one
// it showed on the variant's previous line keeps its text, and only the others are formatted.
std::string_view QcOutputFormat::format_record(const MeasurementRecord& record, std::span<const double> extra,
                                               OutputVariant variant) {
    Line& line = variant == OutputVariant::Short ? short_ : long_;
    char* const start = line.text.data();
    char* out = start;
    const std::size_t fields = static_cast<std::size_t>(field_count(variant));
    // The step runs after a continue too, so skipped fields still move the position on. Within it,
    // out must grow by the width of field i before i does.
    for (std::size_t i = 0; i < fields; out += kColumns[i].width, ++i) {
        const uint64_t bits = field_bits(kColumns[i], record);
        // The test against known is needed because shown starts as zeros, the same bits as the
        // value 0: without it a first 0 would count as already shown and its text would never be
        // made.
        if (i < line.known && line.shown[i] == bits) continue;
        format_field(out, kColumns[i], record);
        line.shown[i] = bits;
    }
    const std::size_t count = fields + std::min<std::size_t>(extra.size(), kMaxExtraColumns);
    // Extra columns use the same memory of shown values, at the indexes after the variant's
    // fields: in the short line the first one is index 42, in the long line index 100.
    for (std::size_t i = fields; i < count; out += kExtraColumnWidth, ++i) {
        const uint64_t bits = std::bit_cast<uint64_t>(extra[i - fields]);
        if (i < line.known && line.shown[i] == bits) continue;
        format_fixed(out, kExtraColumnWidth, kExtraColumnDecimals, extra[i - fields]);
        line.shown[i] = bits;
    }
    // Never lowered: a record with fewer extra columns leaves the text and bits of the later ones
    // in the buffer, still matching each other.
    line.known = std::max(line.known, count);
    // The view ends at the last column of this record, not at the end of the buffer. The next call
    // for the same variant overwrites the text it points to.
    return std::string_view(start, static_cast<std::size_t>(out - start));
}

}  // namespace skyflag
