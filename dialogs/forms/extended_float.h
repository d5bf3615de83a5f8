// The 80-bit extended float of the form stream (x87 layout: 64-bit mantissa
// with an explicit integer bit, 15-bit biased exponent, sign), converted
// bit by bit so the result does not depend on the host's long double.
#pragma once

#include <array>
#include <cstdint>

namespace corvane::forms {

using TExtendedBytes = std::array<std::uint8_t, 10>;

long double DecodeExtended(const TExtendedBytes& bytes);
TExtendedBytes EncodeExtended(long double value);

}  // namespace corvane::forms
