#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "import/unit.h"

namespace skyflag {

// The unit of a file's pyrgeometer case and dome temperatures, found from the values themselves: kelvin at or above
// 100 (no air temperature in degrees Celsius comes near it, none in kelvin goes below it), degrees Celsius below.
// The file's first valid temperature decides; every other must agree.
class PyrgeometerUnit {
public:
    static constexpr double kKelvinFrom = 100.0;

    // Takes a valid temperature of the column `name` at `line` of `file`; refuses (ImportError, BadInput) one that
    // contradicts the unit of the first.
    void take(double value, std::string_view name, const std::string& file, long line);
    // Refuses (ImportError, BadInput) `other`, found in `file`, when its unit differs from this one's.
    void agree(const PyrgeometerUnit& other, const std::string& file);

    // The unit found; nothing when no valid temperature came.
    std::optional<Unit> unit() const;
    // Which unit and why, for the configuration's comment.
    std::string reason() const;

private:
    std::optional<double> first_, low_, high_;
    std::string firstFile_;
    long firstLine_ = 0;
};

}  // namespace skyflag
