/*
 * Turns character references in page text into single bytes of the Windows-1252 code page.
 * DecodeEntities finds each &, then tries a numeric reference after &# or a named one otherwise.
 * Names come from a Latin-1 table indexed from 0xA0 and from a table of other names.
 * WindowsCharacter then maps the code point to one byte, with ? where the code page has none. An
 * unknown reference is left as text, & included.
 */
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/text_rules.h"
#include "dialogs/html/html_parser.h"

namespace corvane::html {
namespace {

// Latin-1's names, for the characters 0xA0 to 0xFF in order.
constexpr std::array<std::string_view, 96> kLatinNames = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

struct TNamedCharacter {
  std::string_view name;
  char32_t code;
};

constexpr TNamedCharacter kOtherNames[] = {
    {"amp", '&'},       {"lt", '<'},        {"gt", '>'},       {"quot", '"'},      {"apos", '\''},
    {"euro", 0x20AC},   {"sbquo", 0x201A},  {"fnof", 0x192},   {"bdquo", 0x201E},  {"hellip", 0x2026},
    {"dagger", 0x2020}, {"Dagger", 0x2021}, {"circ", 0x2C6},   {"permil", 0x2030}, {"Scaron", 0x160},
    {"lsaquo", 0x2039}, {"OElig", 0x152},   {"Zcaron", 0x17D}, {"lsquo", 0x2018},  {"rsquo", 0x2019},
    {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"bull", 0x2022},  {"ndash", 0x2013},  {"mdash", 0x2014},
    {"tilde", 0x2DC},   {"trade", 0x2122},  {"scaron", 0x161}, {"rsaquo", 0x203A}, {"oelig", 0x153},
    {"zcaron", 0x17E},  {"Yuml", 0x178},    {"ensp", ' '},     {"emsp", ' '},      {"thinsp", ' '},
};

// Windows-1252's characters 0x80 to 0x9F; 0 where it has none.
constexpr std::array<char32_t, 32> kWindowsHigh = {0x20AC, 0,      0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                                   0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0,      0x17D,  0,
                                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                   0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0,      0x17E,  0x178};

// Code points up to 0xFF are their own byte. Above that the Windows-1252 table is searched, so
// 0x20AC, at index 0, becomes byte 0x80. Code 0, and any code not in the table such as 0x4E00,
// gives ?.
char WindowsCharacter(char32_t code) {
  if (code == 0) return '?';
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  if (code >= 0x80 && code < 0xA0) return static_cast<char>(code);  // as browsers read them: Windows-1252
  for (std::size_t i = 0; i < kWindowsHigh.size(); ++i) {
    if (kWindowsHigh[i] == code) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Names compare case-sensitively, so Agrave and agrave are different characters. A Latin name's
// position gives its code: copy sits at index 9, so it is 0xA9.
std::optional<char32_t> NamedCharacter(std::string_view name) {
  for (std::size_t i = 0; i < kLatinNames.size(); ++i) {
    if (kLatinNames[i] == name) return static_cast<char32_t>(0xA0 + i);
  }
  for (const TNamedCharacter& named : kOtherNames) {
    if (named.name == name) return named.code;
  }
  return std::nullopt;
}

bool IsAlphaNumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A hex digit at or above the base, such as a while reading decimal, counts as no digit.
int DigitValue(char c, int base) {
  const int value = HexDigitValue(c);
  return value < base ? value : -1;
}

// "#65;" or "#x41;" after the "&": the character and how much was read.
std::optional<std::pair<char, std::size_t>> NumericReference(std::string_view rest) {
  std::size_t at = 1;
  int base = 10;
  if (at < rest.size() && (rest[at] == 'x' || rest[at] == 'X')) {
    base = 16;
    ++at;
  }
  const std::size_t digits = at;
  std::uint32_t code = 0;
  while (at < rest.size() && DigitValue(rest[at], base) >= 0) {
    // Clamping at 0x110000 keeps the value from overflowing however many digits follow, and
    // anything above 0x10FFFF turns into ?.
    code = std::min<std::uint32_t>(code * base + DigitValue(rest[at], base), 0x110000);
    ++at;
  }
  // "&#;" or "&#x;" has no digits and so stays as text.
  if (at == digits) return std::nullopt;
  // The ; is optional and is taken only when present. The returned length counts from the #, just
  // after the &.
  if (at < rest.size() && rest[at] == ';') ++at;
  return std::pair(code > 0x10FFFF ? '?' : WindowsCharacter(code), at);
}

std::optional<std::pair<char, std::size_t>> NamedReference(std::string_view rest) {
  std::size_t at = 0;
  while (at < rest.size() && IsAlphaNumeric(rest[at]))
    ++at;
  const std::optional<char32_t> code = NamedCharacter(rest.substr(0, at));
  if (!code) return std::nullopt;
  if (at < rest.size() && rest[at] == ';') ++at;
  return std::pair(WindowsCharacter(*code), at);
}

}  // namespace

std::string DecodeEntities(std::string_view text) {
  std::string decoded;
  // The output is never longer than the input, because each decoded reference replaces at least
  // two bytes with one.
  decoded.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t amp = text.find('&', at);
    decoded.append(text.substr(at, amp - at));
    if (amp == std::string_view::npos) break;
    const std::string_view rest = text.substr(amp + 1);
    const auto reference = !rest.empty() && rest[0] == '#' ? NumericReference(rest) : NamedReference(rest);
    if (reference) {
      decoded += reference->first;
      at = amp + 1 + reference->second;
    } else {
      decoded += '&';
      at = amp + 1;
    }
  }
  return decoded;
}

}  // namespace corvane::html
