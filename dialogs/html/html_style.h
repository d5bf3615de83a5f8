// What each node of a page looks like: the browser's defaults for its tag,
// then its presentational attributes (<font>, align, bgcolor, ...), then the
// page's style rules by specificity, then its own style attribute.
// Lengths come out in device pixels.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/html/css.h"
#include "dialogs/html/html_document.h"

namespace corvane::html {

struct TFont {
  std::string face;
  int size = 16;  // the em height, in device pixels
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  auto operator<=>(const TFont&) const = default;
};

enum class TDisplay { None, Inline, Block, ListItem, Table, Row, Cell };
enum class TTextAlign { Left, Center, Right };
enum class TVerticalAlign { Top, Middle, Bottom };
enum class TListMarker { None, Disc, Circle, Square, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

struct TEdges {
  int top = 0;
  int right = 0;
  int bottom = 0;
  int left = 0;
};

// A width or height as given: device pixels or a percentage of the space.
struct TDimension {
  int value = 0;
  bool percent = false;
  int Of(int space) const { return percent ? space * value / 100 : value; }
};

struct TStyle {
  // Inherited.
  TFont font;
  TColour colour = 0;
  TTextAlign align = TTextAlign::Left;
  TVerticalAlign verticalAlign = TVerticalAlign::Middle;
  bool preformatted = false;
  bool noWrap = false;
  TListMarker marker = TListMarker::Disc;
  TColour linkColour = 0x0000EE;
  TColour hoverColour = 0xFF0000;
  int cellPadding = 1;  // a table's, for its cells
  int cellBorder = 0;   // a table's border, 1 on its cells when it has one
  // Not inherited.
  TDisplay display = TDisplay::Inline;
  std::optional<TColour> background;
  TEdges margin;
  TEdges padding;
  bool centred = false;  // left and right margins auto
  std::optional<TDimension> width;
  std::optional<TDimension> height;
  int border = 0;
  std::optional<TColour> borderColour;
  int cellSpacing = 2;       // tables
  std::optional<int> start;  // an ordered list's first number
};

struct TStyleBase {
  TFont font;          // the viewer's default font
  TColour colour = 0;  // its text colour
  int dpi = 96;        // CSS pixels are 96 to the inch
};

// One style per node of the document, by index.
std::vector<TStyle> ResolveStyles(const TDocument& document, const TStyleBase& base);

}  // namespace corvane::html
