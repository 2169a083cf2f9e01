#include "import/surfrad/surfrad_file.h"

#include <array>

#include "import/import_error.h"
#include "import/measured_value.h"
#include "import/text_words.h"

namespace skyflag {

namespace {

constexpr std::array<int, kQuantityCount + 1> kRealColumns = {0, 3, 9, 7, 5, 11, 17, 33, 35, 41, 13, 15, 19, 21};
constexpr std::size_t kValues = SurfradLayout::kWholeNumbers + SurfradLayout::kReals;

std::optional<double> number(std::string_view text) {
    const MeasuredValue v = read_measured_value(text);
    if (v.kind != MeasuredValue::Kind::Number) return std::nullopt;
    return v.value;
}

}  // namespace

int SurfradLayout::real_column(Quantity q) { return kRealColumns[number_of(q)]; }

std::optional<Site> read_surfrad_station_line(std::string_view line) {
    std::array<std::string_view, 7> w;
    if (split_words(line, w) != 6 || w[3] != "m" || w[4] != "version" || !whole_number(w[5])) return std::nullopt;
    const auto latitude = number(w[0]);
    const auto longitude = number(w[1]);
    const auto elevation = number(w[2]);
    if (!latitude || !longitude || !elevation || *latitude < -90 || *latitude > 90 || *longitude < -180 ||
        *longitude > 180) {
        return std::nullopt;
    }
    return Site{*latitude, *longitude > 0 ? -*longitude : *longitude, *elevation};
}

SurfradStation check_surfrad_file(LineReader& in, Timeline& timeline) {
    SurfradStation station;
    std::string_view line;
    if (!in.next_line(line)) refuse_input(in.name(), 0, "empty file: a SURFRAD file starts with its station's name");
    station.name = std::string(trimmed(line));
    if (!in.next_line(line)) refuse_input(in.name(), 1, "the file ends before its station line");
    const auto site = read_surfrad_station_line(line);
    if (!site) {
        refuse_input(in.name(), 2, "not a SURFRAD station line (latitude, longitude, elevation 'm version' number): " +
                                       quote(line));
    }
    station.site = *site;
    std::array<std::string_view, kValues> w;
    while (in.next_line(line)) {
        const std::size_t count = split_words(line, w);
        if (count != kValues) {
            refuse_input(in.name(), in.line_number(), std::to_string(count) + " values; a record holds 48 (6 whole numbers and 42 reals)");
        }
        std::array<int, SurfradLayout::kWholeNumbers> n{};
        for (std::size_t i = 0; i < n.size(); ++i) {
            const auto value = whole_number(w[i]);
            if (!value) refuse_input(in.name(), in.line_number(), quote(w[i]) + " is not a whole number");
            n[i] = *value;
        }
        for (std::size_t i = n.size(); i < kValues; ++i) {
            if (read_measured_value(w[i]).kind == MeasuredValue::Kind::NotANumber) {
                refuse_input(in.name(), in.line_number(), quote(w[i]) + " is not a number");
            }
        }
        const CivilMinute t{n[SurfradLayout::kYearColumn - 1], n[SurfradLayout::kMonthColumn - 1],
                            n[SurfradLayout::kDayColumn - 1], n[SurfradLayout::kHourColumn - 1],
                            n[SurfradLayout::kMinuteColumn - 1]};
        if (t.year < kFirstYear || t.year > kLastYear || t.month < 1 || t.month > 12 || t.day < 1 ||
            t.day > days_in_month(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59) {
            refuse_input(in.name(), in.line_number(), "no valid date and time in year, month, day, hour, minute");
        }
        timeline.add(utc_minute(t), in.name(), in.line_number());
    }
    return station;
}

}  // namespace skyflag
