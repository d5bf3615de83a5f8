/*
 * Computes one TStyle for each document node, indexed like document.nodes. TResolver parses the
 * collected style sheet once and sorts its rules by specificity. Run gives the root the base font
 * and colour, then resolves each later node from its parent's finished style, so every parent
 * index must be smaller than its children's. Resolve works in a fixed order: inherited values,
 * font defaults from tag and attributes, font declarations, then box defaults and box
 * declarations, so lengths in ems see the final font size. Text nodes only inherit.
 */
#include "dialogs/html/html_style.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/text_rules.h"

namespace corvane::html {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Splits on whitespace and drops empty pieces. The results are views into text and live only as
// long as it does.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsSpace(text[at]))
      ++at;
    const std::size_t start = at;
    while (at < text.size() && !IsSpace(text[at]))
      ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

template <std::size_t N>
bool OneOf(std::string_view tag, const std::array<std::string_view, N>& tags) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Tags laid out as blocks. Tables, rows, cells and list items get their own display in
// BoxDefaults.
constexpr std::array<std::string_view, 22> kBlocks = {
    "html", "body", "div", "p",  "h1",  "h2",         "h3",      "h4",     "h5",   "h6", "ul",
    "ol",   "dl",   "dt",  "dd", "pre", "blockquote", "address", "center", "form", "hr", "xmp"};
// Tags given display none, unless a later display declaration changes it.
constexpr std::array<std::string_view, 11> kHidden = {"head",   "script", "style",  "title",  "meta",  "link",
                                                      "select", "option", "button", "iframe", "object"};
constexpr std::array<std::string_view, 7> kMonospace = {"pre", "code", "tt", "kbd", "samp", "xmp", "textarea"};
// Heading sizes and margins, in ems, by level.
constexpr std::array<double, 6> kHeadingSize = {2, 1.5, 1.17, 1, 0.83, 0.67};
// With a 16-pixel font, an h1 is 32 pixels and its margins 0.67 of that, 21.
constexpr std::array<double, 6> kHeadingMargin = {0.67, 0.83, 1, 1.33, 1.67, 2.33};
// <font size=1..7>, relative to size 3.
constexpr std::array<double, 7> kFontSizes = {0.625, 0.8125, 1, 1.125, 1.5, 2, 3};

// Returns 1 to 6 for h1 to h6 and 0 otherwise, so it also serves as a test.
int HeadingLevel(std::string_view tag) {
  return tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6' ? tag[1] - '0' : 0;
}

// Keeps the first comma-separated family with spaces and quotes stripped: "'Segoe UI', Arial"
// gives Segoe UI. The three generic names map to concrete faces.
std::string FirstFamily(std::string_view families) {
  std::string_view first = families.substr(0, families.find(','));
  while (!first.empty() && (IsSpace(first.front()) || first.front() == '"' || first.front() == '\''))
    first.remove_prefix(1);
  while (!first.empty() && (IsSpace(first.back()) || first.back() == '"' || first.back() == '\''))
    first.remove_suffix(1);
  if (EqualIgnoringCase(first, "serif")) return "Times New Roman";
  if (EqualIgnoringCase(first, "sans-serif")) return "Arial";
  if (EqualIgnoringCase(first, "monospace")) return "Courier New";
  return std::string(first);
}

// Negative values are rejected. A percentage keeps its number, truncated, and is flagged. Any
// other value is read as CSS pixels and scaled by dpi/96, so width=100 at 144 dpi gives 150.
std::optional<TDimension> DimensionAttribute(std::string_view text, int dpi) {
  const std::optional<TLength> length = ParseLength(text);
  if (!length || length->value < 0) return std::nullopt;
  if (length->unit == TLength::TUnit::Percent) return TDimension{static_cast<int>(length->value), true};
  return TDimension{static_cast<int>(std::lround(length->value * dpi / 96)), false};
}

// The one-letter HTML values are case-sensitive, so "a" and "A" differ. The CSS keywords match in
// any case. An unknown value gives none, so callers keep their current marker.
std::optional<TListMarker> MarkerOfType(std::string_view type) {
  if (type == "1") return TListMarker::Decimal;
  if (type == "a") return TListMarker::LowerAlpha;
  if (type == "A") return TListMarker::UpperAlpha;
  if (type == "i") return TListMarker::LowerRoman;
  if (type == "I") return TListMarker::UpperRoman;
  const std::string lower = LowerCase(type);
  if (lower == "disc") return TListMarker::Disc;
  if (lower == "circle") return TListMarker::Circle;
  if (lower == "square") return TListMarker::Square;
  if (lower == "decimal") return TListMarker::Decimal;
  if (lower == "lower-alpha" || lower == "lower-latin") return TListMarker::LowerAlpha;
  if (lower == "upper-alpha" || lower == "upper-latin") return TListMarker::UpperAlpha;
  if (lower == "lower-roman") return TListMarker::LowerRoman;
  if (lower == "upper-roman") return TListMarker::UpperRoman;
  if (lower == "none") return TListMarker::None;
  return std::nullopt;
}

// justify counts as left and middle as center.
std::optional<TTextAlign> AlignOf(std::string_view text) {
  if (EqualIgnoringCase(text, "center") || EqualIgnoringCase(text, "middle")) return TTextAlign::Center;
  if (EqualIgnoringCase(text, "right")) return TTextAlign::Right;
  if (EqualIgnoringCase(text, "left") || EqualIgnoringCase(text, "justify")) return TTextAlign::Left;
  return std::nullopt;
}

std::optional<TVerticalAlign> VerticalAlignOf(std::string_view text) {
  if (EqualIgnoringCase(text, "top")) return TVerticalAlign::Top;
  if (EqualIgnoringCase(text, "middle") || EqualIgnoringCase(text, "center")) return TVerticalAlign::Middle;
  if (EqualIgnoringCase(text, "bottom")) return TVerticalAlign::Bottom;
  return std::nullopt;
}

// Matches whole words of the class attribute, so "big" does not match class="bigger".
bool HasClass(const TNode& node, std::string_view name) {
  const auto classes = node.Attribute("class");
  if (!classes) return false;
  const std::vector<std::string_view> words = Words(*classes);
  return std::find(words.begin(), words.end(), name) != words.end();
}

// An empty tag, class or id in the selector matches any node. A :hover selector matches only an a
// element with href.
bool Matches(const TSelector& selector, const TNode& node) {
  if (!selector.tag.empty() && selector.tag != node.tag) return false;
  if (!selector.className.empty() && !HasClass(node, selector.className)) return false;
  if (!selector.id.empty() && node.Attribute("id") != std::optional<std::string_view>(selector.id)) return false;
  if (selector.hover && (node.tag != "a" || !node.Attribute("href"))) return false;
  return true;
}

class TResolver {
public:
  // stable_sort keeps sheet order among rules of equal specificity, so when declarations are
  // applied in order, a later or more specific rule wins.
  TResolver(const TDocument& document, const TStyleBase& base)
      : document_(document), base_(base), rules_(ParseStyleSheet(document.styleSheet)) {
    std::stable_sort(rules_.begin(), rules_.end(), [](const TRule& a, const TRule& b) {
      return a.selector.Specificity() < b.selector.Specificity();
    });
  }

  // Node 0 is the root and gets only the base font, colour and block display.
  std::vector<TStyle> Run() {
    std::vector<TStyle> styles(document_.nodes.size());
    styles[0].font = base_.font;
    styles[0].colour = base_.colour;
    styles[0].display = TDisplay::Block;
    // A page without a body is laid out as if it had one, with its margin.
    if (!HasBody()) styles[0].margin = {Px(8), Px(8), Px(8), Px(8)};
    // styles[node.parent] is already final here because parents come before children.
    for (std::size_t i = 1; i < document_.nodes.size(); ++i) {
      const TNode& node = document_.nodes[i];
      styles[i] = Resolve(node, styles[node.parent]);
    }
    return styles;
  }

private:
  bool HasBody() const {
    return std::any_of(document_.nodes.begin(), document_.nodes.end(), [](const TNode& n) { return n.tag == "body"; });
  }

  // CSS pixels to device pixels: 8 at 120 dpi gives 10.
  int Px(double cssPixels) const { return static_cast<int>(std::lround(cssPixels * base_.dpi / 96)); }

  // A length in device pixels; ems of `em`, percentages not taken.
  std::optional<int> Length(std::string_view text, int em) const {
    // Units other than ems and percent are taken as CSS pixels.
    const std::optional<TLength> length = ParseLength(text);
    if (!length || length->unit == TLength::TUnit::Percent) return std::nullopt;
    return length->unit == TLength::TUnit::Ems ? static_cast<int>(std::lround(length->value * em)) : Px(length->value);
  }

  // Copies only the inherited properties. The rest, such as display, margins, padding, border and
  // background, keep TStyle's defaults for each element.
  static TStyle Inherited(const TStyle& parent) {
    TStyle style;
    style.font = parent.font;
    style.colour = parent.colour;
    style.align = parent.align;
    style.verticalAlign = parent.verticalAlign;
    style.preformatted = parent.preformatted;
    style.noWrap = parent.noWrap;
    style.marker = parent.marker;
    style.linkColour = parent.linkColour;
    style.hoverColour = parent.hoverColour;
    style.cellPadding = parent.cellPadding;
    style.cellBorder = parent.cellBorder;
    return style;
  }

  TStyle Resolve(const TNode& node, const TStyle& parent) const {
    TStyle style = Inherited(parent);
    // An inline element's background is behind its text.
    if (parent.display == TDisplay::Inline) style.background = parent.background;
    // A text node takes its parent's inherited values and nothing else.
    if (node.IsText()) return style;
    // Rule declarations go first and the style attribute's go last, so the attribute wins. The
    // pointers into own stay valid because own lives until Resolve returns.
    std::vector<const TDeclaration*> declarations = RuleDeclarations(node, style);
    const std::vector<TDeclaration> own = ParseDeclarations(node.Attribute("style").value_or(""));
    for (const TDeclaration& d : own)
      declarations.push_back(&d);
    // Fonts are settled first, so the box step's em is the final font size.
    FontDefaults(node, style);
    for (const TDeclaration* d : declarations)
      ApplyFont(*d, parent, style);
    BoxDefaults(node, style);
    for (const TDeclaration* d : declarations)
      ApplyBox(*d, style);
    return style;
  }

  // The page's rules that match, weakest first; a :hover rule's colour is
  // the link's hover colour.
  std::vector<const TDeclaration*> RuleDeclarations(const TNode& node, TStyle& style) const {
    // Because rules_ is sorted weakest first, stronger declarations come later and overwrite. A
    // hover rule contributes only its color, written straight to hoverColour; its other properties
    // are dropped.
    std::vector<const TDeclaration*> matched;
    for (const TRule& rule : rules_) {
      if (!Matches(rule.selector, node)) continue;
      for (const TDeclaration& d : rule.declarations) {
        if (!rule.selector.hover) {
          matched.push_back(&d);
        } else if (d.property == "color") {
          if (auto colour = ParseColour(d.value)) style.hoverColour = *colour;
        }
      }
    }
    return matched;
  }

  void FontDefaults(const TNode& node, TStyle& style) const {
    const std::string_view tag = node.tag;
    TFont& font = style.font;
    // Sizes here scale the inherited size, so nesting compounds: small inside small, starting at
    // 16, gives 13 and then 11.
    if (tag == "b" || tag == "strong" || tag == "th") font.bold = true;
    if (tag == "i" || tag == "em" || tag == "cite" || tag == "var" || tag == "dfn" || tag == "address")
      font.italic = true;
    if (tag == "u" || tag == "ins") font.underline = true;
    if (tag == "s" || tag == "strike" || tag == "del") font.strike = true;
    if (const int level = HeadingLevel(tag)) {
      font.size = static_cast<int>(std::lround(font.size * kHeadingSize[level - 1]));
      font.bold = true;
    }
    if (tag == "big") font.size = static_cast<int>(std::lround(font.size * 1.2));
    if (tag == "small" || tag == "sub" || tag == "sup") font.size = static_cast<int>(std::lround(font.size * 0.83));
    if (OneOf(tag, kMonospace)) {
      font.face = "Courier New";
      font.size = static_cast<int>(std::lround(font.size * 0.8125));
    }
    if (tag == "body") {
      // Each body attribute is applied only when it parses as a colour.
      if (auto text = node.Attribute("text"); text && ParseColour(*text)) style.colour = *ParseColour(*text);
      if (auto link = node.Attribute("link"); link && ParseColour(*link)) style.linkColour = *ParseColour(*link);
      if (auto active = node.Attribute("alink"); active && ParseColour(*active))
        style.hoverColour = *ParseColour(*active);
    }
    // A link takes the inherited linkColour, which body's link attribute may have set. A color
    // declaration applied later still overrides it.
    if (tag == "a" && node.Attribute("href")) {
      style.colour = style.linkColour;
      font.underline = true;
    }
    if (tag == "font") {
      if (auto face = node.Attribute("face")) font.face = FirstFamily(*face);
      if (auto colour = node.Attribute("color"); colour && ParseColour(*colour)) style.colour = *ParseColour(*colour);
      if (auto size = node.Attribute("size")) font.size = FontTagSize(*size);
    }
  }

  // Steps are absolute 1 to 7, or relative to 3 with a sign, and are clamped. With a 16-pixel
  // base, "+1" gives step 4 and 18 pixels, and "9" clamps to 7, giving 48. The base font is used,
  // not the parent's, so nested font tags do not compound. An unparsable size gives the base size.
  int FontTagSize(std::string_view text) const {
    const bool relative = !text.empty() && (text.front() == '+' || text.front() == '-');
    const std::optional<int> number = ParseDecimalInteger(relative && text.front() == '+' ? text.substr(1) : text);
    if (!number) return base_.font.size;
    const int step = std::clamp(relative ? 3 + *number : *number, 1, 7);
    return static_cast<int>(std::lround(base_.font.size * kFontSizes[step - 1]));
  }

  void ApplyFont(const TDeclaration& d, const TStyle& parent, TStyle& style) const {
    TFont& font = style.font;
    // Lowercased for keyword matching. font-family reads d.value so face names keep their case.
    const std::string value = LowerCase(d.value);
    if (d.property == "font-family") {
      font.face = FirstFamily(d.value);
    } else if (d.property == "font-size") {
      if (auto size = FontSize(value, parent.font.size)) font.size = *size;
    } else if (d.property == "font-weight") {
      // Numbers of 600 and above are bold. "normal", other words and lighter numbers clear bold.
      font.bold = value == "bold" || value == "bolder" || ParseDecimalInteger(value).value_or(400) >= 600;
    } else if (d.property == "font-style") {
      font.italic = value == "italic" || value == "oblique";
    } else if (d.property == "text-decoration") {
      // Both flags are replaced, so "none" removes a link's underline.
      font.underline = value.find("underline") != std::string::npos;
      font.strike = value.find("line-through") != std::string::npos;
    } else if (d.property == "color") {
      if (auto colour = ParseColour(value)) style.colour = *colour;
    } else if (d.property == "font") {
      FontShorthand(d.value, parent, style);
    }
  }

  // Keywords scale the base font, with medium equal to it: at base 20, small is 20*13/16, which is
  // 16. smaller and larger scale the parent. Ems and percentages are of the parent, so 150% of 16
  // is 24. Pixels scale by dpi/96, and other units keep their bare number. Zero or less is
  // rejected, and results are clamped to 1..500.
  std::optional<int> FontSize(std::string_view value, int parentSize) const {
    constexpr std::pair<std::string_view, double> kKeywords[] = {{"xx-small", 9}, {"x-small", 10}, {"small", 13},
                                                                 {"medium", 16},  {"large", 18},   {"x-large", 24},
                                                                 {"xx-large", 32}};
    for (const auto& [keyword, pixels] : kKeywords) {
      if (value == keyword) return static_cast<int>(std::lround(base_.font.size * pixels / 16));
    }
    if (value == "smaller") return static_cast<int>(std::lround(parentSize * 0.83));
    if (value == "larger") return static_cast<int>(std::lround(parentSize * 1.2));
    const std::optional<TLength> length = ParseLength(value);
    if (!length || length->value <= 0) return std::nullopt;
    double size = length->value;
    if (length->unit == TLength::TUnit::Ems) size *= parentSize;
    if (length->unit == TLength::TUnit::Percent) size = size * parentSize / 100;
    if (length->unit == TLength::TUnit::Pixels) size = size * base_.dpi / 96;
    return std::clamp(static_cast<int>(std::lround(size)), 1, 500);
  }

  // "italic bold 12px/14px Arial, sans-serif".
  void FontShorthand(std::string_view text, const TStyle& parent, TStyle& style) const {
    const std::vector<std::string_view> words = Words(text);
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string word = LowerCase(words[i]);
      if (word == "italic" || word == "oblique") {
        style.font.italic = true;
      } else if (word == "bold" || word == "bolder") {
        style.font.bold = true;
      } else if (auto size = FontSize(word.substr(0, word.find('/')), parent.font.size)) {
        style.font.size = *size;
        // The families follow the size.
        const std::size_t rest = static_cast<std::size_t>(words[i].data() - text.data()) + words[i].size();
        if (rest < text.size()) style.font.face = FirstFamily(text.substr(rest));
        return;
      }
    }
  }

  // Box lengths use em, the font size already resolved for this element.
  void BoxDefaults(const TNode& node, TStyle& style) const {
    const std::string_view tag = node.tag;
    const int em = style.font.size;
    if (OneOf(tag, kBlocks)) style.display = TDisplay::Block;
    // Checked after kBlocks, so a tag in both lists would be hidden.
    if (OneOf(tag, kHidden)) style.display = TDisplay::None;
    if (tag == "li") style.display = TDisplay::ListItem;
    if (tag == "table") style.display = TDisplay::Table;
    if (tag == "tr") style.display = TDisplay::Row;
    if (tag == "td" || tag == "th") style.display = TDisplay::Cell;
    if (tag == "thead" || tag == "tbody" || tag == "tfoot") style.display = TDisplay::Block;
    if (tag == "body") style.margin = {Px(8), Px(8), Px(8), Px(8)};
    if (tag == "p" || tag == "dl" || tag == "pre" || tag == "xmp") style.margin.top = style.margin.bottom = em;
    if (const int level = HeadingLevel(tag))
      style.margin.top = style.margin.bottom = static_cast<int>(std::lround(em * kHeadingMargin[level - 1]));
    if (tag == "blockquote") style.margin = {em, Px(40), em, Px(40)};
    if (tag == "dd") style.margin.left = Px(40);
    if (tag == "hr") style.margin.top = style.margin.bottom = em / 2;
    if (tag == "center") style.align = TTextAlign::Center;
    if (tag == "pre" || tag == "xmp" || tag == "textarea") style.preformatted = true;
    if (tag == "ul" || tag == "ol" || tag == "menu" || tag == "dir") ListDefaults(node, style);
    if (tag == "li") {
      if (auto type = node.Attribute("type"); type && MarkerOfType(*type)) style.marker = *MarkerOfType(*type);
      if (auto value = node.Attribute("value")) style.start = ParseDecimalInteger(*value);
    }
    // Centred here, but an align attribute below can still override it.
    if (tag == "th") style.align = TTextAlign::Center;
    if (tag == "table") TableDefaults(node, style);
    if (tag == "td" || tag == "th") {
      // cellPadding and cellBorder reach a cell from its table through inheritance via the rows
      // and row groups.
      style.padding = {style.cellPadding, style.cellPadding, style.cellPadding, style.cellPadding};
      style.border = style.cellBorder;
      if (node.Attribute("nowrap")) style.noWrap = true;
    }
    // An align attribute on img or table is not text alignment; a table's is read in
    // TableDefaults.
    if (auto align = node.Attribute("align"); align && tag != "img" && tag != "table" && AlignOf(*align))
      style.align = *AlignOf(*align);
    if (auto valign = node.Attribute("valign"); valign && VerticalAlignOf(*valign))
      style.verticalAlign = *VerticalAlignOf(*valign);
    // A bgcolor that does not parse clears the background, including one carried from an inline
    // parent.
    if (auto colour = node.Attribute("bgcolor")) style.background = ParseColour(*colour);
    if (tag == "table" || tag == "td" || tag == "th" || tag == "img" || tag == "hr" || tag == "div") {
      if (auto width = node.Attribute("width")) style.width = DimensionAttribute(*width, base_.dpi);
      // An hr's height comes from its size attribute.
      if (auto height = node.Attribute(tag == "hr" ? "size" : "height"))
        style.height = DimensionAttribute(*height, base_.dpi);
    }
    // An img border attribute is in CSS pixels. A missing or unparsable one gives 0.
    if (tag == "img") style.border = Px(ParseDecimalInteger(node.Attribute("border").value_or("0")).value_or(0));
    if (tag == "hr") {
      if (auto colour = node.Attribute("color")) style.borderColour = ParseColour(*colour);
      // noshade gives grey only when no valid color attribute was given.
      if (node.Attribute("noshade") && !style.borderColour) style.borderColour = 0x808080;
      if (auto align = node.Attribute("align"); align && AlignOf(*align) == TTextAlign::Center) style.centred = true;
    }
  }

  // Walks every ancestor. Inside an li the list has no vertical margins. Only ul ancestors set the
  // bullet, so a ul inside an li of a ul gets Circle. Any type attribute overrides the default
  // marker.
  void ListDefaults(const TNode& node, TStyle& style) const {
    bool nested = false;
    int depth = 0;
    for (std::size_t up = node.parent; up != TNode::kNoParent; up = document_.nodes[up].parent) {
      const std::string_view tag = document_.nodes[up].tag;
      if (tag == "li") nested = true;
      if (tag == "ul") ++depth;
    }
    if (!nested) style.margin.top = style.margin.bottom = style.font.size;
    style.padding.left = Px(40);
    if (node.tag == "ol") {
      style.marker = TListMarker::Decimal;
      if (auto start = node.Attribute("start")) style.start = ParseDecimalInteger(*start);
    } else {
      style.marker = depth == 0 ? TListMarker::Disc : depth == 1 ? TListMarker::Circle : TListMarker::Square;
    }
    if (auto type = node.Attribute("type"); type && MarkerOfType(*type)) style.marker = *MarkerOfType(*type);
  }

  // An absent border gives 0. A present border that does not parse, such as border="", gives 1.
  // Any positive border also gives each cell a one-pixel border. cellspacing defaults to 2 and
  // cellpadding to 1, all clamped to 0..100 and scaled by dpi/96.
  void TableDefaults(const TNode& node, TStyle& style) const {
    const int border =
        ParseDecimalInteger(node.Attribute("border").value_or("0")).value_or(node.Attribute("border") ? 1 : 0);
    style.border = Px(std::clamp(border, 0, 100));
    style.cellBorder = border > 0 ? Px(1) : 0;
    style.cellSpacing =
        Px(std::clamp(ParseDecimalInteger(node.Attribute("cellspacing").value_or("2")).value_or(2), 0, 100));
    style.cellPadding =
        Px(std::clamp(ParseDecimalInteger(node.Attribute("cellpadding").value_or("1")).value_or(1), 0, 100));
    style.verticalAlign = TVerticalAlign::Middle;
    // Resets alignment, so a table inside a centred block starts left-aligned. Centring the table
    // itself goes through centred.
    style.align = TTextAlign::Left;
    if (auto align = node.Attribute("align"); align && AlignOf(*align) == TTextAlign::Center) style.centred = true;
  }

  // margin: 1 to 4 lengths, "auto" on both sides centres.
  void Edges(std::string_view value, TEdges& edges, bool margins, TStyle& style) const {
    // One value sets every side. Two set top and bottom, then right and left. Three set top, right
    // and left, then bottom. Four go clockwise from the top. A word that is neither a length nor
    // auto, including a percentage, drops the whole declaration. auto counts as 0.
    const std::vector<std::string_view> words = Words(value);
    if (words.empty() || words.size() > 4) return;
    std::array<std::optional<int>, 4> sides;
    std::array<bool, 4> automatic{};
    for (std::size_t i = 0; i < words.size(); ++i) {
      automatic[i] = EqualIgnoringCase(words[i], "auto");
      sides[i] = automatic[i] ? 0 : Length(words[i], style.font.size);
      if (!sides[i]) return;
    }
    const std::size_t n = words.size();
    const std::size_t right = n > 1 ? 1 : 0, bottom = n > 2 ? 2 : 0, left = n > 3 ? 3 : right;
    edges = {*sides[0], *sides[right], *sides[bottom], *sides[left]};
    // Any margin shorthand resets centred, so "0 auto" centres and a later "0" stops centring.
    if (margins) style.centred = automatic[right] && automatic[left];
  }

  void ApplyBox(const TDeclaration& d, TStyle& style) const {
    const std::string_view p = d.property;
    const std::string value = LowerCase(d.value);
    const int em = style.font.size;
    // An invalid value keeps the side's current length.
    const auto side = [&](std::string_view prefix, TEdges& edges) {
      if (p == std::string(prefix) + "-top") edges.top = Length(value, em).value_or(edges.top);
      if (p == std::string(prefix) + "-right") edges.right = Length(value, em).value_or(edges.right);
      if (p == std::string(prefix) + "-bottom") edges.bottom = Length(value, em).value_or(edges.bottom);
      if (p == std::string(prefix) + "-left") edges.left = Length(value, em).value_or(edges.left);
    };
    if (p == "margin") Edges(value, style.margin, true, style);
    if (p == "padding") Edges(value, style.padding, false, style);
    if (p.starts_with("margin-")) side("margin", style.margin);
    if (p.starts_with("padding-")) side("padding", style.padding);
    // Words are read in order, so the last colour or none wins. Words that are neither are
    // ignored.
    if (p == "background-color" || p == "background") {
      for (std::string_view word : Words(value)) {
        if (word == "none" || word == "transparent") style.background.reset();
        if (auto colour = ParseColour(word)) style.background = colour;
      }
    }
    if (p == "text-align") {
      if (auto align = AlignOf(value)) style.align = *align;
    }
    if (p == "vertical-align") {
      if (auto align = VerticalAlignOf(value)) style.verticalAlign = *align;
    }
    if (p == "white-space") {
      // Both flags are replaced, so normal clears both.
      style.preformatted = value == "pre";
      style.noWrap = value == "nowrap";
    }
    if (p == "list-style-type" || p == "list-style") {
      for (std::string_view word : Words(value)) {
        if (auto marker = MarkerOfType(word)) style.marker = *marker;
      }
    }
    if (p == "display") Display(value, style);
    // A value that does not parse, or is negative, such as auto, clears any width or height set by
    // an attribute.
    if (p == "width" || p == "height") {
      std::optional<TDimension> dimension;
      if (const std::optional<TLength> length = ParseLength(value); length && length->value >= 0) {
        dimension = length->unit == TLength::TUnit::Percent ? TDimension{static_cast<int>(length->value), true}
                                                            : TDimension{*Length(value, em), false};
      }
      (p == "width" ? style.width : style.height) = dimension;
    }
    // Each word sets width or colour. border-width ignores colours. Lengths are clamped to 0..100
    // device pixels, and thin, medium and thick are 1, 3 and 5 CSS pixels. Style words such as
    // solid are ignored.
    if (p == "border" || p == "border-width" || p == "border-color") {
      for (std::string_view word : Words(value)) {
        if (word == "none" || word == "0")
          style.border = 0;
        else if (auto colour = ParseColour(word); colour && p != "border-width")
          style.borderColour = colour;
        else if (auto width = Length(word, em))
          style.border = std::clamp(*width, 0, 100);
        else if (word == "thin")
          style.border = Px(1);
        else if (word == "medium")
          style.border = Px(3);
        else if (word == "thick")
          style.border = Px(5);
      }
    }
  }

  // inline-block counts as inline. Unknown values keep the current display.
  static void Display(std::string_view value, TStyle& style) {
    if (value == "none") style.display = TDisplay::None;
    if (value == "block") style.display = TDisplay::Block;
    if (value == "inline" || value == "inline-block") style.display = TDisplay::Inline;
    if (value == "list-item") style.display = TDisplay::ListItem;
    if (value == "table") style.display = TDisplay::Table;
    if (value == "table-row") style.display = TDisplay::Row;
    if (value == "table-cell") style.display = TDisplay::Cell;
  }

  const TDocument& document_;
  const TStyleBase& base_;
  std::vector<TRule> rules_;
};

}  // namespace

// An empty document gives no styles. Otherwise there is one style per node, indexed like
// document.nodes.
std::vector<TStyle> ResolveStyles(const TDocument& document, const TStyleBase& base) {
  if (document.nodes.empty()) return {};
  return TResolver(document, base).Run();
}

}  // namespace corvane::html
