/*
 * Maps the case of Windows-1252 text one byte at a time. Letters whose cases differ by 0x20 are
 * shifted by that amount, four further pairs come from a table, and every other byte passes
 * unchanged. Upper and Lower copy the text and transform each byte in place, so the result is
 * always as long as the input.
 */
#include "core/latin_case_mapping.h"

#include <algorithm>
#include <iterator>

namespace corvane {
namespace {

struct TLetterPair {
  unsigned char lower;
  unsigned char upper;
};

// The letters whose cases are not 0x20 apart in the code page.
constexpr TLetterPair kMovedPairs[] = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};

// ASCII and the Latin-1 letters, less the division and multiplication signs.
bool IsPlainLower(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7); }
bool IsPlainUpper(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }

char UpperOf(char letter) {
  // The cast makes bytes from 0x80 up compare as 0x80 to 0xFF, which the range tests and the table
  // need.
  const auto c = static_cast<unsigned char>(letter);
  if (IsPlainLower(c)) return static_cast<char>(c - 0x20);
  // For example, 0x9A is outside the plain ranges, so the table gives 0x8A; 0xDF is in neither and
  // comes back unchanged.
  const auto pair = std::ranges::find(kMovedPairs, c, &TLetterPair::lower);
  return pair == std::end(kMovedPairs) ? letter : static_cast<char>(pair->upper);
}

char LowerOf(char letter) {
  const auto c = static_cast<unsigned char>(letter);
  // The plain upper range maps only to 0xE0 to 0xFE, so 0xFF is reached only through the table,
  // from 0x9F.
  if (IsPlainUpper(c)) return static_cast<char>(c + 0x20);
  const auto pair = std::ranges::find(kMovedPairs, c, &TLetterPair::upper);
  return pair == std::end(kMovedPairs) ? letter : static_cast<char>(pair->lower);
}

}  // namespace

std::string TLatinCaseMapping::Upper(std::string_view text) const {
  std::string result(text);
  std::ranges::transform(result, result.begin(), UpperOf);
  return result;
}

std::string TLatinCaseMapping::Lower(std::string_view text) const {
  std::string result(text);
  std::ranges::transform(result, result.begin(), LowerOf);
  return result;
}

}  // namespace corvane
