/*
 * Reads a small part of CSS. Comments are cut out first, then the text is split on separators into
 * blocks, declarations and selectors, and each part is parsed on its own and dropped when it does
 * not fit. ParseStyleSheet parses each block's declarations once and gives every accepted selector
 * of the group its own rule with them. ParseColour and ParseLength turn single values into a
 * colour packed as 0xRRGGBB and a length in pixels, ems or percent.
 */
#include "dialogs/html/css.h"

#include <algorithm>
#include <charconv>

#include "core/text_rules.h"

namespace corvane::html {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

std::string WithoutComments(std::string_view text) {
  std::string plain;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find("/*", at);
    plain.append(text.substr(at, open - at));
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find("*/", open + 2);
    if (close == std::string_view::npos) break;
    at = close + 2;
  }
  return plain;
}

// Always returns at least one part and keeps empty ones: "a;;b;" gives "a", "", "b", "", and empty
// text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find(separator, at), text.size());
    parts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Takes at most one tag or *, then at most one class and one id in any order, plus :hover; :link
// and :visited are accepted but change nothing. A second class, another pseudo-class, or any other
// mark, such as the space in "div p" or the [ of an attribute, rejects the whole selector.
std::optional<TSelector> ParseSelector(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  TSelector selector;
  std::size_t at = 0;
  const auto name = [&] {
    const std::size_t start = at;
    while (at < text.size() && IsNameCharacter(text[at]))
      ++at;
    return text.substr(start, at - start);
  };
  if (text[0] == '*') {
    ++at;
  } else if (IsNameCharacter(text[0])) {
    selector.tag = LowerCase(name());
  }
  while (at < text.size()) {
    const char mark = text[at++];
    const std::string_view part = name();
    if (part.empty()) return std::nullopt;
    if (mark == '.' && selector.className.empty()) {
      selector.className = std::string(part);
    } else if (mark == '#' && selector.id.empty()) {
      selector.id = std::string(part);
    } else if (mark == ':' && EqualIgnoringCase(part, "hover")) {
      selector.hover = true;
    } else if (mark == ':' && (EqualIgnoringCase(part, "link") || EqualIgnoringCase(part, "visited"))) {
    } else {
      return std::nullopt;
    }
  }
  return selector;
}

struct TNamedColour {
  std::string_view name;
  TColour colour;
};

constexpr TNamedColour kNamedColours[] = {
    {"black", 0x000000},     {"silver", 0xC0C0C0},    {"gray", 0x808080},        {"grey", 0x808080},
    {"white", 0xFFFFFF},     {"maroon", 0x800000},    {"red", 0xFF0000},         {"purple", 0x800080},
    {"fuchsia", 0xFF00FF},   {"green", 0x008000},     {"lime", 0x00FF00},        {"olive", 0x808000},
    {"yellow", 0xFFFF00},    {"navy", 0x000080},      {"blue", 0x0000FF},        {"teal", 0x008080},
    {"aqua", 0x00FFFF},      {"orange", 0xFFA500},    {"darkblue", 0x00008B},    {"darkred", 0x8B0000},
    {"darkgreen", 0x006400}, {"lightgrey", 0xD3D3D3}, {"lightgray", 0xD3D3D3},   {"darkgray", 0xA9A9A9},
    {"darkgrey", 0xA9A9A9},  {"brown", 0xA52A2A},     {"gold", 0xFFD700},        {"pink", 0xFFC0CB},
    {"cyan", 0x00FFFF},      {"magenta", 0xFF00FF},   {"beige", 0xF5F5DC},       {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},     {"lightblue", 0xADD8E6}, {"lightyellow", 0xFFFFE0}, {"whitesmoke", 0xF5F5F5},
    {"steelblue", 0x4682B4}, {"royalblue", 0x4169E1}, {"firebrick", 0xB22222},   {"indigo", 0x4B0082},
    {"violet", 0xEE82EE},    {"tan", 0xD2B48C},
};

std::optional<unsigned> Hex(std::string_view digits) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<TColour> RgbFunction(std::string_view text) {
  const std::size_t open = text.find('('), close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  const std::vector<std::string_view> parts = Split(text.substr(open + 1, close - open - 1), ',');
  if (parts.size() != 3) return std::nullopt;
  TColour colour = 0;
  for (std::string_view part : parts) {
    part = Trim(part);
    const bool percent = part.ends_with('%');
    if (percent) part.remove_suffix(1);
    const std::optional<int> value = ParseDecimalInteger(Trim(part));
    if (!value) return std::nullopt;
    // Percentages scale to 0..255 with integer division, so 50% gives 127; values out of range are
    // clamped, so 300 gives 255.
    const int channel = std::clamp(percent ? *value * 255 / 100 : *value, 0, 255);
    // Channels shift in from the right, so rgb(255, 0, 128) packs as 0xFF0080.
    colour = colour << 8 | static_cast<TColour>(channel);
  }
  return colour;
}

}  // namespace

// An id weighs 100, a class or :hover 10 and a tag 1, so a.nav:hover scores 21.
int TSelector::Specificity() const {
  return (id.empty() ? 0 : 100) + (className.empty() ? 0 : 10) + (hover ? 10 : 0) + (tag.empty() ? 0 : 1);
}

std::vector<TDeclaration> ParseDeclarations(std::string_view text) {
  std::vector<TDeclaration> declarations;
  const std::string plain = WithoutComments(text);
  for (std::string_view part : Split(plain, ';')) {
    const std::size_t colon = part.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view property = Trim(part.substr(0, colon));
    std::string_view value = Trim(part.substr(colon + 1));
    // Everything from ! on, such as !important, is cut from the value. The property name is
    // lowercased, but the value keeps its case.
    if (const std::size_t important = value.find('!'); important != std::string_view::npos)
      value = Trim(value.substr(0, important));
    if (property.empty() || value.empty()) continue;
    declarations.push_back({LowerCase(property), std::string(value)});
  }
  return declarations;
}

std::vector<TRule> ParseStyleSheet(std::string_view text) {
  std::vector<TRule> rules;
  const std::string plain = WithoutComments(text);
  const std::string_view sheet = plain;
  std::size_t at = 0;
  while (at < sheet.size()) {
    const std::size_t open = sheet.find('{', at);
    if (open == std::string_view::npos) break;
    // A block without a closing } runs to the end of the sheet.
    std::size_t close = sheet.find('}', open);
    if (close == std::string_view::npos) close = sheet.size();
    std::string_view selectors = Trim(sheet.substr(at, open - at));
    // An at-rule's block of rules (@media) holds a nested "{": skip it whole.
    if (selectors.starts_with('@')) {
      // Depth counts braces from the at-rule's own {. If they never balance, end reaches the
      // sheet's end and at passes it, which ends the loop.
      int depth = 0;
      std::size_t end = open;
      for (; end < sheet.size(); ++end) {
        if (sheet[end] == '{') ++depth;
        if (sheet[end] == '}' && --depth == 0) break;
      }
      at = end + 1;
      continue;
    }
    // Strips the <!-- and --> markers a page may wrap around its style text, but only at the start
    // of a selector group.
    while (selectors.starts_with("<!--"))
      selectors = Trim(selectors.substr(4));
    while (selectors.starts_with("-->"))
      selectors = Trim(selectors.substr(3));
    const std::vector<TDeclaration> declarations = ParseDeclarations(sheet.substr(open + 1, close - open - 1));
    for (std::string_view selector : Split(selectors, ',')) {
      // Each accepted selector gets its own rule with a copy of the block's declarations. Its
      // order is the count of rules already made, so rejected selectors use up no number.
      if (std::optional<TSelector> parsed = ParseSelector(selector))
        rules.push_back({std::move(*parsed), declarations, rules.size()});
    }
    at = close + 1;
  }
  return rules;
}

std::optional<TColour> ParseColour(std::string_view text) {
  text = Trim(text);
  // A leading # is dropped, and then the names and the hex forms below are all tried. An rgb(
  // prefix in any case goes to RgbFunction instead.
  if (text.starts_with('#'))
    text.remove_prefix(1);
  else if (text.size() > 4 && EqualIgnoringCase(text.substr(0, 4), "rgb("))
    return RgbFunction(text);
  for (const TNamedColour& named : kNamedColours) {
    if (EqualIgnoringCase(named.name, text)) return named.colour;
  }
  if (text.size() == 3) {
    const std::optional<unsigned> packed = Hex(text);
    if (!packed) return std::nullopt;
    // Each short digit is repeated: "f80" is 0xF80, which gives 15*17, 8*17 and 0, the colour
    // 0xFF8800.
    const unsigned r = *packed >> 8 & 0xF, g = *packed >> 4 & 0xF, b = *packed & 0xF;
    return (r * 17) << 16 | (g * 17) << 8 | b * 17;
  }
  if (text.size() == 6) return Hex(text);
  return std::nullopt;
}

std::optional<TLength> ParseLength(std::string_view text) {
  text = Trim(text);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The negated test also rejects NaN; a text that does not start with a number fails in
  // from_chars.
  if (error != std::errc() || !(value > -100000 && value < 100000)) return std::nullopt;
  // The unit follows the number, with white space allowed between them, and is compared in lower
  // case, so "12 PX" is pixels.
  const std::string unit = LowerCase(Trim(text.substr(static_cast<std::size_t>(end - text.data()))));
  if (unit.empty() || unit == "px") return TLength{value, TLength::TUnit::Pixels};
  // Converts at 96 pixels an inch: 9pt is 12 pixels, 1pc is 16 and 1cm is about 37.8. An ex is
  // taken as half an em.
  if (unit == "pt") return TLength{value * 4 / 3, TLength::TUnit::Pixels};
  if (unit == "pc") return TLength{value * 16, TLength::TUnit::Pixels};
  if (unit == "in") return TLength{value * 96, TLength::TUnit::Pixels};
  if (unit == "cm") return TLength{value * 96 / 2.54, TLength::TUnit::Pixels};
  if (unit == "mm") return TLength{value * 96 / 25.4, TLength::TUnit::Pixels};
  if (unit == "em") return TLength{value, TLength::TUnit::Ems};
  if (unit == "ex") return TLength{value / 2, TLength::TUnit::Ems};
  if (unit == "%") return TLength{value, TLength::TUnit::Percent};
  return std::nullopt;
}

}  // namespace corvane::html
