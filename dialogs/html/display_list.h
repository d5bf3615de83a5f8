// A laid out page as what to paint, in paint order, in page coordinates
// (device pixels, the page's top left at 0,0): the painter draws it, hit
// tests use its link areas, and the tests read it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dialogs/html/html_style.h"

namespace corvane::html {

struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// A filled background.
struct TFill {
  TRect rect;
  TColour colour = 0;
};

// A border `width` wide inside the rectangle.
struct TFrame {
  TRect rect;
  TColour colour = 0;
  int width = 1;
};

// <hr>: engraved without a colour, solid with one.
struct THorizontalRule {
  TRect rect;
  std::optional<TColour> colour;
};

struct TTextRun {
  TRect box;  // the run's line height at its font
  int baseline = 0;
  std::string text;
  std::size_t font = 0;  // in TDisplayList::fonts
  TColour colour = 0;
  std::optional<TColour> background;
  std::optional<std::size_t> link;  // in TDisplayList::links
};

struct TPicture {
  TRect rect;          // the picture's place, inside its border
  std::string source;  // as the page names it
  std::string alt;
  int border = 0;
  TColour borderColour = 0;
  std::optional<std::size_t> link;
};

// A list item's bullet (disc, circle, square); numbers are text runs.
struct TBullet {
  TRect rect;
  TListMarker shape = TListMarker::Disc;
  TColour colour = 0;
};

// Where a link can be clicked: one per line part or picture.
struct TLinkArea {
  TRect rect;
  std::size_t link = 0;
};

using TDisplayItem = std::variant<TFill, TFrame, THorizontalRule, TTextRun, TPicture, TBullet, TLinkArea>;

struct TLink {
  std::string href;
  TColour hoverColour = 0;
};

// A place the page names with <a name> or an id.
struct TAnchor {
  std::string name;
  int top = 0;
};

struct TDisplayList {
  std::vector<TFont> fonts;
  std::vector<TDisplayItem> items;
  std::vector<TLink> links;
  std::vector<TAnchor> anchors;
  std::optional<TColour> background;  // the page's, from its body
  int width = 0;
  int height = 0;

  // The link under the point; none over no link.
  std::optional<std::size_t> LinkAt(int x, int y) const;
  std::optional<int> AnchorTop(std::string_view name) const;
};

}  // namespace corvane::html
