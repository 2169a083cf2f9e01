#pragma once

#include <string_view>

namespace skyflag {

// The text by which every converted file marks a missing value.
inline constexpr std::string_view kMissingText = "-9999";

// A measured value as an input writes it.
struct MeasuredValue {
    enum class Kind { Number, Missing, NotANumber };
    Kind kind = Kind::Missing;
    double value = 0.0;
    std::string_view text;  // the number as written, blanks around it removed
};

// Reads a cell or field, ignoring blanks around it: a decimal number ("12", "-3.5", "+1.2e3"), or a missing
// value: nothing, "NaN", "NA", "N/A" (any case), or a number at or below -999 (the usual missing markers -999,
// -9999, -9999.9).
MeasuredValue read_measured_value(std::string_view text);

// Room for the text of one value.
struct ValueBuffer {
    char text[32];
};

// The text a converted file holds for a value: the number as the input wrote it, or, where that would have more
// digits than a data file may hold (30), the shortest text that reads back as the same number; kMissingText for a
// missing value.
std::string_view converted_text(const MeasuredValue& v, ValueBuffer& buffer);
// The shortest text that reads back as the same number.
std::string_view shortest_text(double value, ValueBuffer& buffer);

}  // namespace skyflag
