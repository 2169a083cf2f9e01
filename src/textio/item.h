#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace skyflag {

// One item of a write statement: a 4-byte integer, an 8-byte real or a fixed-length character string.
struct Item {
    enum class Kind : uint8_t { Integer, Real, Text };

    Kind kind;
    int32_t integer = 0;
    double real = 0.0;
    std::string_view text;

    Item() : kind(Kind::Integer) {}
    Item(int32_t v) : kind(Kind::Integer), integer(v) {}
    Item(double v) : kind(Kind::Real), real(v) {}
    Item(std::string_view s) : kind(Kind::Text), text(s) {}
    Item(const char* s) : kind(Kind::Text), text(s) {}
    Item(const std::string& s) : kind(Kind::Text), text(s) {}
};

}  // namespace skyflag
