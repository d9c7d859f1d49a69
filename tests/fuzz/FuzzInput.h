// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the fuzz targets take their input apart: bytes and numbers from the front, the rest as text, and
// texts split on a separator byte.

#include "analysis/Real.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool Empty() const { return at == size; }
    std::size_t Left() const { return size - at; }

    // The next byte, 0 once the input is used up.
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }

    // The next two bytes, little-endian; 0 for what is missing.
    std::uint16_t Word() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | Byte() << 8);
    }

    // An extended number from the next 10 bytes (0 for what is missing), made a valid encoding: the
    // integer bit follows the exponent, as every result of the arithmetic has it, so that the unnormals and
    // pseudo-denormals that no computation makes stay out. NaN and the infinities stay in.
    Real RawReal() {
        std::uint8_t bytes[16] = {};
        for (int i = 0; i < 10; ++i) {
            bytes[i] = Byte();
        }
        const unsigned exponent = (bytes[8] | (bytes[9] & 0x7f) << 8);
        if (exponent == 0) {
            bytes[7] &= 0x7f;
        } else {
            bytes[7] |= 0x80;
        }
        Real value = 0;
        std::memcpy(&value, bytes, 10);
        return value;
    }

    // What is left, as text; the input is then used up.
    std::string_view Rest() {
        const std::string_view rest(reinterpret_cast<const char*>(data + at), size - at);
        at = size;
        return rest;
    }

  private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

// The parts of `text` between the bytes `separator`, at most `most` of them (the last holds the rest):
// "a\0b\0" -> {"a", "b", ""}.
inline std::vector<std::string_view> SplitOn(std::string_view text, char separator, std::size_t most) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < most) {
        const std::size_t end = text.find(separator);
        if (end == std::string_view::npos) {
            break;
        }
        parts.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    parts.push_back(text);
    return parts;
}

// Whether two extended numbers are the same bits (the 10 bytes that hold the value).
inline bool SameBits(Real a, Real b) {
    return std::memcmp(&a, &b, 10) == 0;
}
