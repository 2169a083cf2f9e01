#pragma once

#include <cstdint>
#include <string>

namespace skyflag {

// Exact renderings of numbers in the fixed-layout and free-form notations. Rounding is always half away
// from zero on the exact stored binary value, never on a decimal approximation of it.

// Iw: v right-justified in `width` columns, "-" before the first digit, w asterisks when it does not fit.
// Writes exactly `width` characters at out and returns out + width.
char* format_integer(char* out, int width, int32_t v);

// Fw.d: v rounded to `decimals` (0 or more) decimals, right-justified in `width` columns; a "0" before the point
// only when there is room for it; no minus sign on a value that rounds to zero; w asterisks on overflow, infinity
// or NaN. Writes exactly `width` characters at out and returns out + width.
char* format_fixed(char* out, int width, int decimals, double v);

// The same rendering as format_fixed, always worked out from the full decimal expansion of v. format_fixed
// takes this path only for the values its integer arithmetic cannot hold; it is the reference it must match.
char* format_fixed_exact(char* out, int width, int decimals, double v);

// Free-form renderings: an integer in 12 columns, a real in 25 columns (15 significant digits, fixed or
// D-exponent notation; "Infinity", "-Infinity" or "NaN" right-justified for a value that is not finite).
// Appended to out.
void append_free_integer(std::string& out, int32_t v);
void append_free_real(std::string& out, double v);

}  // namespace skyflag
