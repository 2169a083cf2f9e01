#include "output/qc_output.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace skyflag {

namespace {

struct Column {
    const char* title;
    int width;
};

// Fields 1 to 42 form the short record; the long record goes on to field 100.
constexpr int kShortFields = 42;
constexpr Column kColumns[] = {
    {"Date", 8},      {"Time", 8},      {"BESW", 10},     {"GSW", 10},      {"DIF", 10},      {"DIR", 10},
    {"SWup", 10},     {"LWdn", 10},     {"LWup", 10},     {"Ta", 10},       {"RH", 10},       {"Prs", 10},
    {"LWdTc", 10},    {"LWdTd", 10},    {"LWuTc", 10},    {"LWuTd", 10},    {"qc1", 5},       {"qc2", 5},
    {"qc3", 5},       {"qc4", 5},       {"qc5", 5},       {"qc6", 5},       {"qc7", 5},       {"qc8", 5},
    {"qc9", 5},       {"qc10", 5},      {"qc11", 5},      {"qc12", 5},      {"qc13", 5},      {"qc14", 5},
    {"qc15", 5},      {"qc16", 5},      {"qc17", 5},      {"qc18", 5},      {"qc19", 5},      {"gflg", 5},
    {"dflg", 5},      {"Z", 9},         {"AU", 9},        {"ClrSW", 10},    {"DifCorr", 10},  {"GSWCorr", 10},
    {"PGSWmin", 10},  {"PGSWmax", 10},  {"PDifmin", 10},  {"PDifmax", 10},  {"PDirmin", 10},  {"PDirmax", 10},
    {"PSWupmin", 10}, {"PSWupmax", 10}, {"PLWdnmin", 10}, {"PLWdnmax", 10}, {"PLWupmin", 10}, {"PLWupmax", 10},
    {"EGSWmin", 10},  {"EGSWmax", 10},  {"EDifmin", 10},  {"EDifmax", 10},  {"EDirmin", 10},  {"EDirmax", 10},
    {"ESWupmin", 10}, {"ESWupmax", 10}, {"ELWdnmin", 10}, {"ELWdnmax", 10}, {"ELWupmin", 10}, {"ELWupmax", 10},
    {"ESWupmxn", 10}, {"ESWupmxs", 10}, {"G/S min", 10},  {"G/S max", 10},  {"DRmax", 10},    {"Swup/Sum", 10},
    {"LWdnTmin", 10}, {"LWdnTmax", 10}, {"LwupTmin", 10}, {"LwupTmax", 10}, {"Lup-Lm2", 10},  {"Lup+Lm2", 10},
    {"CGSWmax", 10},  {"CDifmax", 10},  {"CDirmax", 10},  {"CSWupmax", 10}, {"CLWdnmin", 10}, {"CLWdnmax", 10},
    {"CLWupmin", 10}, {"CLWupmax", 10}, {"CSWupmxn", 10}, {"CSWupmxs", 10}, {"CLdnTmin", 10}, {"CLdnTmax", 10},
    {"CLupTmin", 10}, {"CLupTmax", 10}, {"Lup-Clim", 10}, {"Lup+Clim", 10}, {"TacdLdn", 10},  {"TacdLup", 10},
    {"Tc-TdMin", 10}, {"Tc-TdMax", 10}, {"AvgLWT", 10},   {"RLim", 10},
};
static_assert(std::size(kColumns) == 100);

std::string title_text(int fields) {
    std::string text;
    for (int i = 0; i < fields; ++i) {
        const std::string_view title = kColumns[i].title;
        text.append(kColumns[i].width - title.size(), ' ');
        text.append(title);
    }
    return text;
}

constexpr std::size_t kMaxItems = 100 + kMaxExtraColumns;

// The record's values in the order of the long record; the short record takes the first 42.
std::size_t record_items(const MeasurementRecord& r, std::array<Item, kMaxItems>& items) {
    std::size_t n = 0;
    auto put = [&](Item item) { items[n++] = item; };
    put(r.Date);
    put(r.Time);
    for (double v : {r.BESW, r.GSW, r.DIF, r.DIR, r.SWup, r.LWdn, r.LWup, r.Ta, r.RH, r.Prs, r.LWdTc, r.LWdTd,
                     r.LWuTc, r.LWuTd}) {
        put(v);
    }
    for (int i = 1; i <= 19; ++i) put(r.qc[i]);
    for (int32_t flag : {r.gflg, r.dflg}) put(flag);
    for (double v : {r.Z, r.AU, r.ClrSW, r.DifCorr, r.GSWCorr,
                     r.PGSWmin, r.PGSWmax, r.PDifmin, r.PDifmax, r.PDirmin, r.PDirmax,
                     r.PSWupmin, r.PSWupmax, r.PLWdnmin, r.PLWdnmax, r.PLWupmin, r.PLWupmax,
                     r.EGSWmin, r.EGSWmax, r.EDifmin, r.EDifmax, r.EDirmin, r.EDirmax,
                     r.ESWupmin, r.ESWupmax, r.ELWdnmin, r.ELWdnmax, r.ELWupmin, r.ELWupmax,
                     r.ESWupmxn, r.ESWupmxs, r.GSmin, r.GSmax, r.DRmax,
                     r.SWdnRef, r.LWdnTmin, r.LWdnTmax, r.LwupTmin, r.LwupTmax, r.LupMinusLm2, r.LupPlusLm2,
                     r.CGSWmax, r.CDifmax, r.CDirmax, r.CSWupmax, r.CLWdnmin, r.CLWdnmax, r.CLWupmin, r.CLWupmax,
                     r.CSWupmxn, r.CSWupmxs, r.CLdnTmin, r.CLdnTmax, r.CLupTmin, r.CLupTmax,
                     r.LupMinusClim, r.LupPlusClim, r.TacdLdn, r.TacdLup, r.TcTdMin, r.TcTdMax, r.AvgLWT, r.RLim}) {
        put(v);
    }
    return n;
}

// Captures the single record a fixed-layout write produces.
class LineCapture final : public RecordSink {
public:
    explicit LineCapture(std::string& line) : line_(line) {}
    void write_record(std::string_view text) override { line_.assign(text); }

private:
    std::string& line_;
};

}  // namespace

OutputVariant output_variant(int32_t flag) {
    if (flag <= 0) return OutputVariant::None;
    if (flag == 1) return OutputVariant::Short;
    if (flag == 2) return OutputVariant::Long;
    return OutputVariant::HeaderOnly;
}

QcOutputFormat::QcOutputFormat(const Settings& settings)
    : settings_(settings), shortTitles_(title_text(kShortFields)), longTitles_(title_text(100)) {}

void QcOutputFormat::write_header(RecordSink& sink, OutputVariant variant) {
    static const Layout shortHeader("A,60(4X,A8)");
    static const Layout longHeader("A,1X,60(4X,A8)");
    std::array<Item, kMaxExtraColumns + 1> items{Item(variant == OutputVariant::Short ? shortTitles_ : longTitles_)};
    const int extra = std::clamp(settings_.enum_, 0, kMaxExtraColumns);  // none when enum is 0 or less
    for (int i = 1; i <= extra; ++i) items[i] = Item(std::string_view(settings_.hdr[i].data(), 8));
    write_fixed(sink, variant == OutputVariant::Short ? shortHeader : longHeader,
                std::span<const Item>(items.data(), extra + 1), buffer_);
}

std::span<const double> extra_column_values(const Settings& settings, const LineSet& lineSet,
                                            std::array<double, kMaxExtraColumns>& values) {
    const int count = std::clamp(settings.enum_, 0, kMaxExtraColumns);
    for (int i = 0; i < count; ++i) values[i] = lineSet.real(settings.e[i + 1]);
    return std::span<const double>(values.data(), count);
}

std::string_view QcOutputFormat::format_record(const MeasurementRecord& record, std::span<const double> extra,
                                               OutputVariant variant) {
    static const Layout shortRecord("2I8,14F10.1,21I5,F9.1,F9.5,3F10.1,61F12.4");
    static const Layout longRecord("2I8,14F10.1,21I5,F9.1,F9.5,29F10.1,3F10.3,29F10.1,61F12.4");
    std::array<Item, kMaxItems> items{Item(0)};
    std::size_t n = record_items(record, items);
    if (variant == OutputVariant::Short) n = kShortFields;
    for (double value : extra) items[n++] = Item(value);
    LineCapture capture(line_);
    write_fixed(capture, variant == OutputVariant::Short ? shortRecord : longRecord,
                std::span<const Item>(items.data(), n), buffer_);
    return line_;
}

}  // namespace skyflag
