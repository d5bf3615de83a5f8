/*
 * Writes sixteen bytes as braced upper-case hex in GUID grouping, keeping the bytes in the order
 * given.
 */
#include "core/guid_format.h"

namespace corvane {

std::string BracedGuidText(const std::array<std::uint8_t, 16>& bytes) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "{";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      text += '-';
    }
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0F];
  }
  return text + "}";
}

}  // namespace corvane
