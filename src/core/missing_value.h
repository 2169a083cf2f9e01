#pragma once

namespace skyflag {

// The marker of a missing or rejected value, in the line set, the record and every output.
inline constexpr double kMissing = -9999.0;

}  // namespace skyflag
