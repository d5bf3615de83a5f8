// The part of CSS setup pages use: declarations, rules whose selectors name
// a tag, a class or an id (and :link/:hover of links), colours and lengths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::html {

// 0xRRGGBB.
using TColour = std::uint32_t;

struct TDeclaration {
  std::string property;  // lower case
  std::string value;
  friend bool operator==(const TDeclaration&, const TDeclaration&) = default;
};

// "color: red; margin: 0 4px" as pairs; malformed parts are dropped.
std::vector<TDeclaration> ParseDeclarations(std::string_view text);

// One compound selector: any of tag, class and id; hover for ":hover".
struct TSelector {
  std::string tag;  // lower case; empty for any
  std::string className;
  std::string id;
  bool hover = false;
  int Specificity() const;
};

struct TRule {
  TSelector selector;
  std::vector<TDeclaration> declarations;
  std::size_t order = 0;  // in the sheet
};

// Rules with a selector this reader does not take (descendants, attributes)
// are left out, as are at-rules and comments.
std::vector<TRule> ParseStyleSheet(std::string_view text);

// "#f00", "#ff0000", "ff0000", "rgb(255,0,0)" or one of the named colours.
std::optional<TColour> ParseColour(std::string_view text);

struct TLength {
  enum class TUnit { Pixels, Percent, Ems };
  double value = 0;
  TUnit unit = TUnit::Pixels;
};

// "12px", "9pt", "1.5em", "50%", "0" (and a bare number as pixels).
std::optional<TLength> ParseLength(std::string_view text);

}  // namespace corvane::html
