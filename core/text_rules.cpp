/*
 * Implements the shared text rules: ASCII case folding, truth and reference texts, marker
 * replacement, backslash collapsing and strict decimal parsing. ParseDecimal64 carries the integer
 * rules, and ParseDecimalInteger narrows it to int; ReadInteger and ReadInteger64 throw
 * TScriptError when they find no value. NewlineEncode and NewlineDecode both go through
 * ReplaceAllIgnoringCase.
 */
#include "core/text_rules.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "core/script_error.h"

namespace corvane {
namespace {

constexpr std::string_view kCrLf = "\r\n";

TScriptError NotAnInteger(std::string_view text) {
  return TScriptError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace

std::optional<std::int64_t> ParseDecimal64(std::string_view text) {
  std::string_view digits = text;
  if (digits.starts_with('+') || digits.starts_with('-')) {
    digits.remove_prefix(1);
  }
  // Checking the digits after one sign rejects spaces, "0x", a second sign as in "+-1", and a bare
  // sign.
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // from_chars takes a minus sign but no plus sign.
  const std::string_view number = text.starts_with('+') ? digits : text;
  std::int64_t value = 0;
  // Every character is already known to be a digit, so from_chars fails only when the value
  // overflows int64.
  if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc()) {
    return std::nullopt;
  }
  return value;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<int> ParseDecimalInteger(std::string_view text) {
  const std::optional<std::int64_t> value = ParseDecimal64(text);
  // "2147483648" parses as int64 but fails the range check here.
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), AsciiUpper);
  return result;
}

std::string LowerCase(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), AsciiLower);
  return result;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::ranges::equal(a, b, [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool IsTrue(std::string_view text) { return EqualIgnoringCase(text, "TRUE") || text == "-1"; }

std::string BooleanText(bool value) { return value ? "TRUE" : "FALSE"; }

std::string_view ReferenceName(std::string_view text) {
  // The next "$" after the first must be the last character. "$A$B$" finds one at 2, not 4, so it
  // gives empty. "$$" passes with an empty name.
  if (text.size() < 2 || text.front() != '$' || text.find('$', 1) != text.size() - 1) {
    return {};
  }
  return text.substr(1, text.size() - 2);
}

std::string_view NamedVariable(std::string_view line) {
  const std::string_view name = ReferenceName(line);
  // An empty name, as from "$$", also falls back to the whole line.
  return name.empty() ? line : name;
}

std::string ReplaceAllIgnoringCase(std::string_view text, std::string_view find, std::string_view replacement) {
  if (find.empty()) {
    return std::string(text);
  }
  std::string result;
  result.reserve(text.size());
  std::size_t position = 0;
  // Each position is tested once, and a match jumps past it, so matches never overlap. For
  // "a$newline$b" it finds the marker at 1 and gives "a\r\nb".
  while (position + find.size() <= text.size()) {
    if (EqualIgnoringCase(text.substr(position, find.size()), find)) {
      result += replacement;
      position += find.size();
    } else {
      result += text[position++];
    }
  }
  // Appends the last characters, which are too few to hold another match.
  result += text.substr(position);
  return result;
}

std::string NewlineEncode(std::string_view text) { return ReplaceAllIgnoringCase(text, kCrLf, kNewlineMarker); }

std::string NewlineDecode(std::string_view text) {
  // Text without any "$" cannot hold the marker, so it is returned without a scan.
  if (text.find('$') == std::string_view::npos) {
    return std::string(text);
  }
  return ReplaceAllIgnoringCase(text, kNewlineMarker, kCrLf);
}

std::string CollapseDoubledBackslashes(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 1);
  // The extra backslash pairs with the one the loop keeps from the leading pair, so two stay two.
  // Four become three.
  if (text.starts_with("\\\\")) {
    result += '\\';
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    // Skipping the second of a pair means three backslashes give two.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      ++i;
    }
  }
  return result;
}

int ReadInteger(std::string_view text) {
  const std::optional<int> value = ParseDecimalInteger(text);
  if (!value) {
    throw NotAnInteger(text);
  }
  return *value;
}

std::int64_t ReadInteger64(std::string_view text) {
  const std::optional<std::int64_t> value = ParseDecimal64(text);
  if (!value) {
    throw NotAnInteger(text);
  }
  return *value;
}

}  // namespace corvane
