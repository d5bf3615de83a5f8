/*
 * Converts between a long double and the ten little-endian bytes of an 80-bit extended float,
 * packing the value with integer shifts and ldexp/frexp rather than copying memory. Bytes 0 to 7
 * hold the 64-bit mantissa with its explicit integer bit, and bytes 8 and 9 hold the sign bit
 * above the 15-bit biased exponent. DecodeExtended reads this layout and EncodeExtended writes it.
 */
#include "dialogs/forms/extended_float.h"

#include <cmath>
#include <limits>

namespace corvane::forms {
namespace {

constexpr int kBias = 16383;
constexpr int kMantissaBits = 63;  // below the explicit integer bit
constexpr std::uint16_t kMaxExponent = 0x7FFF;

}  // namespace

long double DecodeExtended(const TExtendedBytes& bytes) {
  std::uint64_t mantissa = 0;
  for (int i = 7; i >= 0; --i) {
    mantissa = (mantissa << 8) | bytes[i];
  }
  const std::uint16_t top = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
  const bool negative = (top & 0x8000) != 0;
  const int exponent = top & kMaxExponent;
  long double magnitude = 0;
  if (exponent == kMaxExponent) {
    // Shifting out the integer bit tests the fraction alone: infinity has only the integer bit
    // set, and any other pattern is read as NaN.
    const bool infinite = (mantissa << 1) == 0;
    magnitude = infinite ? std::numeric_limits<long double>::infinity() : std::numeric_limits<long double>::quiet_NaN();
  } else {
    // A zero exponent is a denormal: scaled as if the exponent were 1.
    const int unbiased = (exponent == 0 ? 1 : exponent) - kBias - kMantissaBits;
    // The mantissa is the significand times 2^63, hence the extra -63; for 1.0, exponent 16383 and
    // mantissa 2^63 give ldexp(2^63, -63) = 1.
    magnitude = std::ldexp(static_cast<long double>(mantissa), unbiased);
  }
  return negative ? -magnitude : magnitude;
}

TExtendedBytes EncodeExtended(long double value) {
  std::uint64_t mantissa = 0;
  int exponent = 0;
  const long double magnitude = std::fabs(value);
  if (std::isnan(value)) {
    mantissa = 0xC000000000000000ULL;
    exponent = kMaxExponent;
  } else if (std::isinf(value)) {
    mantissa = 0x8000000000000000ULL;
    exponent = kMaxExponent;
  } else if (magnitude != 0) {
    int binaryExponent = 0;
    const long double fraction = std::frexp(magnitude, &binaryExponent);  // [0.5, 1)
    // frexp's fraction is half the significand, so one is taken off its exponent; for 1.0 frexp
    // gives 0.5 and 1, so the exponent is 16383 and the mantissa is ldexp(0.5, 64) = 2^63.
    exponent = binaryExponent - 1 + kBias;
    // A magnitude too large for the format is stored as infinity.
    if (exponent >= kMaxExponent) {
      mantissa = 0x8000000000000000ULL;
      exponent = kMaxExponent;
    } else if (exponent <= 0) {
      // This undoes the decoder's denormal scaling: exponent 1 minus the bias and 63 bits is
      // -16445, so the magnitude is multiplied by 2^16445.
      mantissa = static_cast<std::uint64_t>(std::ldexp(magnitude, kBias - 1 + kMantissaBits));
      exponent = 0;
    } else {
      mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, kMantissaBits + 1));
    }
  }
  TExtendedBytes bytes{};
  for (int i = 0; i < 8; ++i) {
    bytes[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
  }
  // signbit, not value < 0, so -0.0 and negative NaNs keep their sign bit.
  const int top = exponent | (std::signbit(value) ? 0x8000 : 0);
  bytes[8] = static_cast<std::uint8_t>(top);
  bytes[9] = static_cast<std::uint8_t>(top >> 8);
  return bytes;
}

}  // namespace corvane::forms
