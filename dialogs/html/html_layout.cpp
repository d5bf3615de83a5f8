/*
 * Turns a styled document tree into a flat display list of positioned text runs, pictures, fills,
 * frames, rules, bullets, link areas and anchors for a given page width. LayOut builds a TLayout,
 * whose Run walks the tree from node 0. Block-level children are stacked vertically through TFlow,
 * which carries the current left edge, width, y and a bottom margin still to be collapsed. Inline
 * content is first collected into TInline pieces and then broken into lines. Tables are measured
 * first (Measure, Columns) and then laid out row by row. Font facts, link indices, list counters
 * and a pending list marker are shared state on TLayout for the whole run.
 */
#include "dialogs/html/html_layout.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <unordered_map>

#include "core/text_rules.h"

namespace corvane::html {

// Answers the link of the first link area, in item order, whose rectangle contains the point, or
// nothing when the point is in no link area.
std::optional<std::size_t> TDisplayList::LinkAt(int x, int y) const {
  for (const TDisplayItem& item : items) {
    if (const auto* area = std::get_if<TLinkArea>(&item); area != nullptr && area->rect.Contains(x, y))
      return area->link;
  }
  return std::nullopt;
}

// Answers the top of the first anchor with this name; later duplicates of the same name are never
// reached.
std::optional<int> TDisplayList::AnchorTop(std::string_view name) const {
  for (const TAnchor& anchor : anchors) {
    if (anchor.name == name) return anchor.top;
  }
  return std::nullopt;
}

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// An item index that is none (std::optional here trips GCC's
// maybe-uninitialized analysis at -O3).
constexpr std::size_t kNoItem = static_cast<std::size_t>(-1);

// A piece of inline content, before it is placed on a line.
struct TInline {
  // Word covers text and zero-width anchor marks (empty text); Space is a breakable gap; Break
  // ends a line.
  enum class TKind { Word, Space, Picture, Break };
  TKind kind = TKind::Word;
  const TStyle* style = nullptr;
  std::string text;
  std::size_t node = 0;                 // a picture's element
  // Only set inside an <a> that has an href; LinkIndex turns it into an index in the display
  // list's links.
  std::optional<std::size_t> linkNode;  // the <a> it is in
  int width = 0;
  int height = 0;        // pictures
  // Glued words are measured and wrapped together with the word before them, so "foo<b>bar</b>"
  // never splits between the two.
  bool glued = false;    // no break before it
  std::size_t font = 0;  // in the display list
  int ascent = 0;        // above the baseline
  int descent = 0;       // below it
};

// min is the widest piece that cannot be broken and max the width of the longest unbroken line,
// both in pixels.
struct TWidths {
  int min = 0;
  int max = 0;
};

// The block being filled: where its content goes and how far it got.
struct TFlow {
  int left = 0;
  int width = 0;
  int y = 0;
  // Collapsed with the next block's top margin by taking the larger one (see Top), or added before
  // the next line of inline content.
  int pendingMargin = 0;          // the last block's bottom margin, not yet added
  const TStyle* style = nullptr;  // of the block: its text alignment
  std::vector<TInline> items;
};

// A list item's marker waits here until the item's first line gives it a baseline; contentLeft is
// where the item's content starts.
struct TPendingMarker {
  const TStyle* style = nullptr;
  int contentLeft = 0;
  std::string text;  // numbered lists
};

// Example: 1994 takes m, then cm, xc and iv, giving "mcmxciv"; numbers outside 1 to 3999 are
// clamped into that range first.
std::string Roman(int number, bool upper) {
  constexpr std::pair<int, std::string_view> kDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                          {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                                          {5, "v"},    {4, "iv"},   {1, "i"}};
  std::string text;
  number = std::clamp(number, 1, 3999);
  for (const auto& [value, digits] : kDigits) {
    for (; number >= value; number -= value)
      text += digits;
  }
  return upper ? UpperCase(text) : text;
}

// Bijective base 26: 1 gives "a", 26 gives "z" and 27 gives "aa", because (27 - 1) % 26 is 0 and
// (27 - 1) / 26 leaves 1. Numbers below 1 are taken as 1.
std::string Alphabetic(int number, bool upper) {
  std::string text;
  for (number = std::max(number, 1); number > 0; number = (number - 1) / 26)
    text.insert(text.begin(), static_cast<char>((upper ? 'A' : 'a') + (number - 1) % 26));
  return text;
}

// Numbered markers end in a dot; any other marker kind gets an empty text, which PlaceMarker draws
// as a bullet.
std::string MarkerText(TListMarker marker, int number) {
  switch (marker) {
    case TListMarker::Decimal:
      return std::to_string(number) + ".";
    case TListMarker::LowerAlpha:
    case TListMarker::UpperAlpha:
      return Alphabetic(number, marker == TListMarker::UpperAlpha) + ".";
    case TListMarker::LowerRoman:
    case TListMarker::UpperRoman:
      return Roman(number, marker == TListMarker::UpperRoman) + ".";
    default:
      return {};
  }
}

// Moves an item down by dy. A text run's box and baseline both move; every other alternative has
// its rectangle in `rect`.
void Shift(TDisplayItem& item, int dy) {
  std::visit(
      [dy](auto& shown) {
        using T = std::decay_t<decltype(shown)>;
        TRect* rect = nullptr;
        if constexpr (std::is_same_v<T, TTextRun>) {
          rect = &shown.box;
          shown.baseline += dy;
        } else {
          rect = &shown.rect;
        }
        rect->top += dy;
        rect->bottom += dy;
      },
      item);
}

class TLayout {
public:
  TLayout(const TDocument& document, const std::vector<TStyle>& styles, TTextMeasurer& measurer,
          TPictureSizes& pictures)
      : document_(document), styles_(styles), measurer_(measurer), pictures_(pictures) {}

  // Node 0 is the root. Its margins frame the flow, and the final height adds the last block's
  // pending bottom margin and the root's bottom margin.
  TDisplayList Run(int width) {
    list_.width = width;
    // Only the root's direct children and, through html, its children are looked at for the page
    // colour.
    for (std::size_t child : Node(0).children)
      PageBackground(child);
    const TStyle& root = Style(0);
    TFlow flow;
    flow.left = root.margin.left;
    flow.y = root.margin.top;
    flow.width = std::max(0, width - root.margin.left - root.margin.right);
    flow.style = &root;
    FlowChildren(0, flow);
    Flush(flow);
    list_.height = flow.y + flow.pendingMargin + root.margin.bottom;
    return std::move(list_);
  }

private:
  const TNode& Node(std::size_t index) const { return document_.nodes[index]; }
  const TStyle& Style(std::size_t index) const { return styles_[index]; }

  // The body's (or the document's) colour fills the whole page.
  void PageBackground(std::size_t node) {
    const std::string_view tag = Node(node).tag;
    // An html node sets the colour before its children are visited, so a body colour inside it
    // replaces the html colour.
    if ((tag == "html" || tag == "body") && Style(node).background) list_.background = Style(node).background;
    if (tag == "html") {
      for (std::size_t child : Node(node).children)
        PageBackground(child);
    }
  }

  // Fonts by style: a long page has few styles and many words, mostly in
  // runs of one style.
  std::size_t FontOf(const TStyle& style) {
    // Words come in long runs of one style, so the last style is checked first before either map
    // lookup.
    if (&style == lastStyle_) return lastFont_;
    lastStyle_ = &style;
    const auto known = styleFonts_.find(&style);
    if (known != styleFonts_.end()) return lastFont_ = known->second;
    // Equal fonts from different styles share one entry. list_.fonts and fontFacts_ grow together,
    // so a font index points into both.
    const auto [found, added] = fontIndex_.try_emplace(style.font, list_.fonts.size());
    if (added) {
      list_.fonts.push_back(style.font);
      fontFacts_.push_back({measurer_.Metrics(style.font), measurer_.Width(style.font, " ")});
    }
    styleFonts_.emplace(&style, found->second);
    return lastFont_ = found->second;
  }

  // Ascent and descent come from the font, so text pieces need no further metrics; pictures
  // overwrite them.
  TInline Piece(TInline::TKind kind, const TStyle& style, std::optional<std::size_t> linkNode = std::nullopt) {
    TInline piece;
    piece.kind = kind;
    piece.style = &style;
    piece.linkNode = linkNode;
    piece.font = FontOf(style);
    piece.ascent = fontFacts_[piece.font].metrics.ascent;
    piece.descent = fontFacts_[piece.font].metrics.descent;
    return piece;
  }

  TFontMetrics Metrics(const TStyle& style) { return fontFacts_[FontOf(style)].metrics; }
  int SpaceWidth(const TStyle& style) { return fontFacts_[FontOf(style)].space; }

  // Inline content of a subtree into `items`; block-level children go to
  // `block` as they come.
  template <typename TBlock>
  void Collect(std::size_t node, std::optional<std::size_t> linkNode, std::vector<TInline>& items, TBlock&& block) {
    // Text nodes are added before the display check, so only elements can be hidden or turned into
    // blocks.
    for (std::size_t child : Node(node).children) {
      const TNode& n = Node(child);
      const TStyle& style = Style(child);
      if (n.IsText()) {
        AddText(n.text, style, linkNode, items);
        continue;
      }
      if (style.display == TDisplay::None) continue;
      if (style.display != TDisplay::Inline) {
        // The callback flushes the inline content gathered so far, so the items vector holds only
        // what comes after the block.
        block(child);
        continue;
      }
      if (n.tag == "br") {
        items.push_back(Piece(TInline::TKind::Break, style));
      } else if (n.tag == "img") {
        AddPicture(child, style, linkNode, items);
      } else {
        // Only an <a> with an href starts a link; everything inside it, including nested elements,
        // carries that link node.
        const bool isLink = n.tag == "a" && n.Attribute("href");
        // An <a> or an inline element with a non-empty id leaves a glued zero-width word that
        // records its name (name before id) as an anchor wherever it ends up on a line.
        if (n.tag == "a" || !n.Attribute("id").value_or("").empty()) {
          const std::string_view name = n.Attribute("name").value_or(n.Attribute("id").value_or(""));
          if (!name.empty()) {  // an empty word marks the place
            TInline mark = Piece(TInline::TKind::Word, style);
            mark.node = child;
            mark.glued = true;
            items.push_back(std::move(mark));
          }
        }
        Collect(child, isLink ? std::optional(child) : linkNode, items, block);
      }
    }
  }

  void AddText(std::string_view text, const TStyle& style, std::optional<std::size_t> linkNode,
               std::vector<TInline>& items) {
    // Preformatted text keeps its spaces: each line becomes one glued word with tabs turned into
    // single spaces and carriage returns dropped, and a Break goes between lines. The loop runs up
    // to and including text.size() so the part after the last newline is still taken.
    if (style.preformatted) {
      std::size_t at = 0;
      while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string line(text.substr(at, end - at));
        std::replace(line.begin(), line.end(), '\t', ' ');
        std::erase(line, '\r');
        if (!line.empty()) AddWord(std::move(line), style, linkNode, items, true);
        if (end < text.size()) items.push_back(Piece(TInline::TKind::Break, style));
        at = end + 1;
      }
      return;
    }
    std::size_t at = 0;
    while (at < text.size()) {
      if (IsSpace(text[at])) {
        while (at < text.size() && IsSpace(text[at]))
          ++at;
        // A run of whitespace counts only after visible content, so leading space and space after
        // a Space or Break, even from an earlier text node, collapses away.
        const bool after =
            !items.empty() && items.back().kind != TInline::TKind::Space && items.back().kind != TInline::TKind::Break;
        if (after && !style.noWrap) {
          TInline space = Piece(TInline::TKind::Space, style, linkNode);
          space.text = " ";
          space.width = SpaceWidth(style);
          items.push_back(std::move(space));
        } else if (after) {
          // In no-wrap text the gap becomes a glued word, so it keeps its width but gives no place
          // to break.
          AddWord(" ", style, linkNode, items, true);
        }
        continue;
      }
      const std::size_t start = at;
      while (at < text.size() && !IsSpace(text[at]))
        ++at;
      AddWord(std::string(text.substr(start, at - start)), style, linkNode, items, false);
    }
  }

  void AddWord(std::string word, const TStyle& style, std::optional<std::size_t> linkNode, std::vector<TInline>& items,
               bool forceGlue) {
    // A word directly after another word, with no space between, is glued to it; forceGlue and
    // no-wrap glue it regardless.
    const bool glued = forceGlue || style.noWrap || (!items.empty() && items.back().kind == TInline::TKind::Word);
    TInline piece = Piece(TInline::TKind::Word, style, linkNode);
    piece.width = measurer_.Width(style.font, word);
    piece.text = std::move(word);
    piece.glued = glued;
    items.push_back(std::move(piece));
  }

  void AddPicture(std::size_t node, const TStyle& style, std::optional<std::size_t> linkNode,
                  std::vector<TInline>& items) {
    const std::string_view source = Node(node).Attribute("src").value_or("");
    std::optional<TPictureSize> own;
    // The picture's own size is only looked up when the style does not give both dimensions.
    if (!style.width || !style.height) own = pictures_.SizeOf(source);
    int width = 0, height = 0;
    if (style.width && style.height) {
      // When both are given they win; a percentage width has no base here and counts as zero.
      width = style.width->percent ? 0 : style.width->value;
      height = style.height->value;
    } else if (own && own->width > 0 && own->height > 0) {
      width = own->width;
      height = own->height;
      if (style.width && !style.width->percent) {
        height = height * style.width->value / width;
        width = style.width->value;
      } else if (style.height && !style.height->percent) {
        width = width * style.height->value / height;
        height = style.height->value;
      }
    } else {
      // A picture that cannot be read takes the room of its text.
      const std::string_view alt = Node(node).Attribute("alt").value_or("");
      width = std::max(measurer_.Width(style.font, alt) + 4, 16);
      height = std::max(Metrics(style).ascent + Metrics(style).descent + 4, 16);
    }
    // Each dimension is limited to 0 through 20000 before the border is added on both sides.
    width = std::clamp(width, 0, 20000) + 2 * style.border;
    height = std::clamp(height, 0, 20000) + 2 * style.border;
    TInline picture = Piece(TInline::TKind::Picture, style, linkNode);
    picture.node = node;
    picture.width = width;
    picture.height = height;
    picture.ascent = height;  // pictures stand on the baseline
    picture.descent = 0;
    items.push_back(std::move(picture));
  }

  // Block layout.
  void FlowChildren(std::size_t node, TFlow& flow) {
    // Each block child flushes the pending inline content first, so lines before the block are
    // placed above it.
    Collect(node, std::nullopt, flow.items, [&](std::size_t block) {
      Flush(flow);
      if (Style(block).display == TDisplay::Table)
        Table(block, flow);
      else if (Node(block).tag == "hr")
        Rule(block, flow);
      else
        Block(block, flow);
    });
  }

  // Margins collapse: after a block with a bottom margin of 20, a block with a top margin of 10
  // starts 20 below it, not 30.
  int Top(const TStyle& style, TFlow& flow) const { return flow.y + std::max(flow.pendingMargin, style.margin.top); }

  // A place for a background, filled in once its size is known.
  std::size_t Reserve(bool wanted) {
    if (!wanted) return kNoItem;
    list_.items.emplace_back(TFill{});
    return list_.items.size() - 1;
  }

  void Fill(std::size_t slot, const TRect& box, const std::optional<TColour>& colour) {
    // Only called for slots reserved because a colour exists, so the colour is present whenever
    // the slot is.
    if (slot != kNoItem) list_.items[slot] = TFill{box, *colour};
  }

  void Block(std::size_t node, TFlow& flow) {
    const TStyle& style = Style(node);
    const TNode& n = Node(node);
    const int top = Top(style, flow);
    int left = flow.left + style.margin.left;
    int width = std::max(0, flow.width - style.margin.left - style.margin.right);
    if (style.width) {
      // A given width is never wider than the parent's content width; when centred, the block is
      // placed in the middle of that width.
      const int own = std::min(style.width->Of(flow.width), flow.width);
      if (style.centred) left = flow.left + (flow.width - own) / 2;
      width = own;
    }
    if (const auto id = n.Attribute("id")) list_.anchors.push_back({std::string(*id), top});
    const bool page = n.tag == "body" || n.tag == "html";
    // The page elements get no fill of their own because their colour is the page background.
    const std::size_t fill = Reserve(style.background && !page);
    const int inset = style.border;
    TFlow inner = Flow();
    inner.left = left + inset + style.padding.left;
    inner.width = std::max(0, width - 2 * inset - style.padding.left - style.padding.right);
    inner.y = top + inset + style.padding.top;
    inner.style = &style;
    // The marker is placed by the first line the item emits; if the item emits none, PlaceMarker
    // below places it at the item's content bottom instead.
    if (style.display == TDisplay::ListItem) StartMarker(node, inner.left);
    FlowChildren(node, inner);
    Flush(inner);
    PlaceMarker(inner.y);
    // The inner flow's pending margin is added here rather than collapsed through the block's
    // bottom edge.
    int bottom = inner.y + inner.pendingMargin + style.padding.bottom + inset;
    // A fixed height only makes the block taller; content taller than it still extends the bottom.
    if (style.height && !style.height->percent) bottom = std::max(bottom, top + style.height->value);
    const TRect box{left, top, left + width, bottom};
    Fill(fill, box, style.background);
    if (inset > 0) list_.items.emplace_back(TFrame{box, style.borderColour.value_or(0x808080), inset});
    // Returns the inner buffer for reuse; inner must not be used after this.
    Done(inner);
    flow.y = bottom;
    flow.pendingMargin = style.margin.bottom;
  }

  // A block's flow, with a buffer for its inline content that an earlier
  // block used: a long page has thousands of blocks.
  TFlow Flow() {
    // Reuses the emptied buffer of a finished block so its capacity is kept instead of allocating
    // afresh.
    TFlow flow;
    if (!buffers_.empty()) {
      flow.items = std::move(buffers_.back());
      buffers_.pop_back();
    }
    return flow;
  }

  void Done(TFlow& flow) {
    flow.items.clear();
    buffers_.push_back(std::move(flow.items));
  }

  void Rule(std::size_t node, TFlow& flow) {
    const TStyle& style = Style(node);
    const int top = Top(style, flow);
    const int width = style.width ? std::min(style.width->Of(flow.width), flow.width) : flow.width;
    // Height defaults to 2 and is never less than 1.
    const int height = std::max(style.height ? style.height->value : 2, 1);
    // Centred unless the page says otherwise.
    int left = flow.left + (flow.width - width) / 2;
    const std::string_view align = Node(node).Attribute("align").value_or("");
    // Case is ignored; any other align value keeps the centred position.
    if (EqualIgnoringCase(align, "left")) left = flow.left;
    if (EqualIgnoringCase(align, "right")) left = flow.left + flow.width - width;
    list_.items.emplace_back(THorizontalRule{{left, top, left + width, top + height}, style.borderColour});
    flow.y = top + height;
    flow.pendingMargin = style.margin.bottom;
  }

  // List markers go beside the item's first line.
  void StartMarker(std::size_t node, int contentLeft) {
    const TStyle& style = Style(node);
    TPendingMarker marker{&style, contentLeft, {}};
    if (style.marker == TListMarker::Decimal || style.marker == TListMarker::LowerAlpha ||
        style.marker == TListMarker::UpperAlpha || style.marker == TListMarker::LowerRoman ||
        style.marker == TListMarker::UpperRoman) {
      // Counters are kept per list element, starting at that list's start minus one. An item's own
      // start replaces the count, and the next item counts on from it: with start 5 the items read
      // 5, 6, 7.
      const std::size_t list = Node(node).parent;
      int& counter = counters_.try_emplace(list, Style(list).start.value_or(1) - 1).first->second;
      counter = style.start.value_or(counter + 1);
      marker.text = MarkerText(style.marker, counter);
    }
    // An item with no marker leaves any pending marker in place.
    if (style.marker != TListMarker::None) marker_ = std::move(marker);
  }

  void PlaceMarker(int baseline) {
    if (!marker_) return;
    const TStyle& style = *marker_->style;
    const TFontMetrics metrics = Metrics(style);
    // For a 16 pixel font the gap is 8, a bullet is 5 pixels square and its middle sits 4 above
    // the baseline (16 * 3 / 10, rounded down).
    const int gap = std::max(style.font.size / 2, 2);
    if (!marker_->text.empty()) {
      const int width = measurer_.Width(style.font, marker_->text);
      const int right = marker_->contentLeft - gap;
      // The number is right aligned so that it ends one gap to the left of the item's content.
      list_.items.emplace_back(TTextRun{{right - width, baseline - metrics.ascent, right, baseline + metrics.descent},
                                        baseline,
                                        marker_->text,
                                        FontOf(style),
                                        style.colour,
                                        {},
                                        {}});
    } else {
      const int size = std::max(style.font.size / 3, 3);
      const int right = marker_->contentLeft - gap;
      const int middle = baseline - style.font.size * 3 / 10;
      list_.items.emplace_back(
          TBullet{{right - size, middle - size / 2, right, middle - size / 2 + size}, style.marker, style.colour});
    }
    // Cleared so the marker is drawn once, beside the first line only.
    marker_.reset();
  }

  // Inline layout: the collected content broken into lines.
  void Flush(TFlow& flow) {
    // Lines are placed from flow.y, which BreakLines moves down by each emitted line.
    BreakLines(flow.items, flow);
    flow.items.clear();
  }

  void BreakLines(const std::vector<TInline>& items, TFlow& flow) {
    // Content with only spaces or anchor marks takes no room: its anchors are recorded at the
    // current y and the pending margin stays to collapse with what follows.
    const bool visible = std::any_of(items.begin(), items.end(), [](const TInline& item) {
      return item.kind == TInline::TKind::Break || item.kind == TInline::TKind::Picture ||
             (item.kind == TInline::TKind::Word && !item.text.empty());
    });
    if (!visible) {
      for (const TInline& item : items)
        Anchor(item, flow.y);
      return;
    }
    // Lines start below the previous block's whole bottom margin; margins do not collapse into
    // inline content.
    flow.y += flow.pendingMargin;
    flow.pendingMargin = 0;
    std::vector<const TInline*>& line = line_;
    line.clear();
    int x = 0;
    const TInline* space = nullptr;
    // A word and all glued words after it form one unit that is placed on a line as a whole.
    for (std::size_t i = 0; i < items.size();) {
      const TInline& item = items[i];
      if (item.kind == TInline::TKind::Break) {
        line.push_back(&item);
        EmitLine(line, flow);
        line.clear();
        x = 0;
        space = nullptr;
        ++i;
        continue;
      }
      if (item.kind == TInline::TKind::Space) {
        space = &item;
        ++i;
        continue;
      }
      std::size_t end = i + 1;
      int width = item.width;
      while (end < items.size() && items[end].kind == TInline::TKind::Word && items[end].glued)
        width += items[end++].width;
      // Whether the unit may move to a new line is decided by the style of its first piece.
      const bool wraps = !item.style->preformatted && !item.style->noWrap;
      // A space before the unit only counts on a line that already has content, so a line never
      // starts with a space.
      int spaceWidth = !line.empty() && space != nullptr ? space->width : 0;
      // A unit wider than the whole line is still placed when the line is empty, so it overflows
      // rather than looping.
      if (!line.empty() && wraps && x + spaceWidth + width > flow.width) {
        EmitLine(line, flow);
        line.clear();
        x = 0;
        spaceWidth = 0;
      }
      if (spaceWidth > 0) line.push_back(space);
      x += spaceWidth + width;
      for (; i < end; ++i)
        line.push_back(&items[i]);
      space = nullptr;
    }
    if (!line.empty()) EmitLine(line, flow);
  }

  void Anchor(const TInline& item, int top) {
    // Only the zero-width anchor marks from Collect are recorded; real words and other pieces are
    // ignored.
    if (item.kind != TInline::TKind::Word || !item.text.empty()) return;
    const TNode& n = Node(item.node);
    list_.anchors.push_back({std::string(n.Attribute("name").value_or(n.Attribute("id").value_or(""))), top});
  }

  // Each link element gets one entry in the display list's links, in order of first appearance,
  // however many pieces it covers.
  std::optional<std::size_t> LinkIndex(std::optional<std::size_t> linkNode) {
    if (!linkNode) return std::nullopt;
    const auto [found, added] = linkIndex_.try_emplace(*linkNode, list_.links.size());
    if (added)
      list_.links.push_back(
          {std::string(Node(*linkNode).Attribute("href").value_or("")), Style(*linkNode).hoverColour});
    return found->second;
  }

  void EmitLine(const std::vector<const TInline*>& line, TFlow& flow) {
    // Line height is the largest ascent plus the largest descent on it; Space pieces on the line
    // count towards its width for alignment.
    int ascent = 0, descent = 0, width = 0;
    for (const TInline* item : line) {
      ascent = std::max(ascent, item->ascent);
      descent = std::max(descent, item->descent);
      if (item->kind != TInline::TKind::Break) width += item->width;
    }
    const int top = flow.y;
    const int baseline = top + ascent;
    const int free = std::max(0, flow.width - width);
    const TTextAlign align = flow.style != nullptr ? flow.style->align : TTextAlign::Left;
    // Center gives half the free room on the left, Right all of it; when the line is wider than
    // the flow, free is zero and it starts at the left edge.
    int x = flow.left + (align == TTextAlign::Center ? free / 2 : align == TTextAlign::Right ? free : 0);
    // Marks the first line of a list item; it does nothing when no marker is pending.
    PlaceMarker(baseline);
    // Indices: adding items moves them.
    std::size_t run = kNoItem, area = kNoItem;
    for (const TInline* item : line) {
      if (item->kind == TInline::TKind::Break) continue;
      if (item->kind == TInline::TKind::Word && item->text.empty()) {
        Anchor(*item, top);
        continue;
      }
      const std::optional<std::size_t> link = LinkIndex(item->linkNode);
      const TRect box = Box(*item, x, baseline);
      if (item->kind == TInline::TKind::Picture) {
        Picture(*item, box, link);
        // A picture between two words stops them merging into one run.
        run = kNoItem;
      } else {
        run = Text(*item, box, baseline, link, run);
      }
      TLinkArea* last = area != kNoItem ? std::get_if<TLinkArea>(&list_.items[area]) : nullptr;
      // A piece of the same link directly right of the last area widens that area, so a link
      // across several words gets one rectangle per line.
      if (link && last != nullptr && last->link == *link && last->rect.right == box.left) {
        last->rect.right = box.right;
        last->rect.top = std::min(last->rect.top, box.top);
        last->rect.bottom = std::max(last->rect.bottom, box.bottom);
      } else if (link) {
        list_.items.emplace_back(TLinkArea{box, *link});
        area = list_.items.size() - 1;
      } else {
        area = kNoItem;
      }
      x += item->width;
    }
    // The next line starts right below this one's descent.
    flow.y = top + ascent + descent;
  }

  TRect Box(const TInline& item, int x, int baseline) {
    return {x, baseline - item.ascent, x + item.width, baseline + item.descent};
  }

  // Words of one look next to each other become one run.
  std::size_t Text(const TInline& item, const TRect& box, int baseline, std::optional<std::size_t> link,
                   std::size_t previous) {
    const std::size_t font = item.font;
    // Merges only into the run just made on this line, when font, colour, background, link and
    // baseline match and the piece starts exactly at the run's right edge; spaces merge the same
    // way, so a plain sentence becomes one run.
    TTextRun* run = previous != kNoItem ? std::get_if<TTextRun>(&list_.items[previous]) : nullptr;
    if (run != nullptr && run->font == font && run->colour == item.style->colour &&
        run->background == item.style->background && run->link == link && run->box.right == box.left &&
        run->baseline == baseline) {
      run->text += item.text;
      run->box.right = box.right;
      run->box.top = std::min(run->box.top, box.top);
      // The run index stays the same, so EmitLine keeps merging into it.
      return previous;
    }
    list_.items.emplace_back(
        TTextRun{box, baseline, item.text, font, item.style->colour, item.style->background, link});
    return list_.items.size() - 1;
  }

  void Picture(const TInline& item, TRect box, std::optional<std::size_t> link) {
    const TNode& n = Node(item.node);
    const int border = item.style->border;
    // The picture sits inside its border; the border's colour is the link colour when the picture
    // is in a link.
    list_.items.emplace_back(TPicture{{box.left + border, box.top + border, box.right - border, box.bottom - border},
                                      std::string(n.Attribute("src").value_or("")),
                                      std::string(n.Attribute("alt").value_or("")),
                                      border,
                                      link ? item.style->linkColour : item.style->colour,
                                      link});
  }

  // Widths of content: the narrowest it can be laid out in, and the width
  // it takes unbroken.
  TWidths Measure(std::size_t node) {
    TWidths widths;
    std::vector<TInline> items;
    // Flushes the inline pieces gathered so far into the running widths. A breakable space ends a
    // unit; glued or unbreakable pieces add to it. Example: "foo bar" with widths 30, 5 and 25
    // gives max 60 and min 30.
    const auto inlineWidths = [&] {
      int line = 0, unit = 0;
      for (const TInline& item : items) {
        if (item.kind == TInline::TKind::Break) {
          widths.max = std::max(widths.max, line);
          line = 0;
          unit = 0;
          continue;
        }
        line += item.width;
        const bool breakable = !item.style->preformatted && !item.style->noWrap;
        unit = item.kind == TInline::TKind::Space && breakable ? 0 : (item.glued || !breakable ? unit : 0) + item.width;
        widths.min = std::max(widths.min, unit);
      }
      widths.max = std::max(widths.max, line);
      items.clear();
    };
    // Block children are measured recursively with their margins, padding and borders added; a
    // table's own chrome is already in its widths.
    Collect(node, std::nullopt, items, [&](std::size_t block) {
      inlineWidths();
      const TStyle& style = Style(block);
      const TWidths inner = style.display == TDisplay::Table ? TableWidths(block) : Measure(block);
      int extra = style.margin.left + style.margin.right;
      if (style.display != TDisplay::Table) extra += style.padding.left + style.padding.right + 2 * style.border;
      // A fixed width replaces the child's content widths for both minimum and maximum.
      if (style.width && !style.width->percent && style.display != TDisplay::Table) {
        widths.min = std::max(widths.min, style.width->value + extra);
        widths.max = std::max(widths.max, style.width->value + extra);
        return;
      }
      widths.min = std::max(widths.min, inner.min + extra);
      widths.max = std::max(widths.max, inner.max + extra);
    });
    inlineWidths();
    return widths;
  }

  // Tables.
  struct TCell {
    std::size_t node = 0;
    std::size_t column = 0;
    std::size_t span = 1;
  };

  struct TColumn {
    int min = 0;
    int max = 0;
    int fixed = 0;
    int percent = 0;
  };

  struct TGrid {
    std::vector<std::pair<std::size_t, std::vector<TCell>>> rows;  // the row's element, its cells
    std::size_t columns = 0;
  };

  // Rows are direct children or children of thead, tbody and tfoot. colspan is clamped to 1
  // through 100 and is 1 when missing or unreadable; the column count is that of the widest row.
  TGrid Grid(std::size_t table) {
    TGrid grid;
    const auto addRow = [&](std::size_t row) {
      std::vector<TCell> cells;
      std::size_t column = 0;
      for (std::size_t child : Node(row).children) {
        if (Node(child).IsText() || Style(child).display != TDisplay::Cell) continue;
        const std::size_t span = static_cast<std::size_t>(
            std::clamp(ParseDecimalInteger(Node(child).Attribute("colspan").value_or("1")).value_or(1), 1, 100));
        cells.push_back({child, column, span});
        column += span;
      }
      grid.columns = std::max(grid.columns, column);
      grid.rows.emplace_back(row, std::move(cells));
    };
    for (std::size_t child : Node(table).children) {
      if (Node(child).IsText()) continue;
      if (Style(child).display == TDisplay::Row) {
        addRow(child);
      } else if (Node(child).tag == "thead" || Node(child).tag == "tbody" || Node(child).tag == "tfoot") {
        for (std::size_t row : Node(child).children) {
          if (!Node(row).IsText() && Style(row).display == TDisplay::Row) addRow(row);
        }
      }
    }
    return grid;
  }

  // Cells spanning one column set that column's widths, percentage and fixed width. Spanning cells
  // are handled afterwards so they only add what their columns lack.
  std::vector<TColumn> Columns(const TGrid& grid, int spacing) {
    std::vector<TColumn> columns(grid.columns);
    std::vector<std::pair<const TCell*, TWidths>> spanned;
    for (const auto& [row, cells] : grid.rows) {
      for (const TCell& cell : cells) {
        const TStyle& style = Style(cell.node);
        TWidths widths = Measure(cell.node);
        const int extra = style.padding.left + style.padding.right + 2 * style.border;
        widths.min += extra;
        widths.max += extra;
        if (cell.span > 1) {
          spanned.emplace_back(&cell, widths);
          continue;
        }
        TColumn& column = columns[cell.column];
        column.min = std::max(column.min, widths.min);
        column.max = std::max(column.max, widths.max);
        if (style.width && style.width->percent) column.percent = std::max(column.percent, style.width->value);
        if (style.width && !style.width->percent) column.fixed = std::max(column.fixed, style.width->value);
      }
    }
    for (const auto& [cell, widths] : spanned) {
      // A spanning cell also covers the spacing between its columns. Example: span 2, spacing 4,
      // columns with minimums 30 and 40 give 74; a cell needing 100 adds ceil(26 / 2) = 13 to
      // each.
      const int gaps = spacing * static_cast<int>(cell->span - 1);
      int min = gaps, max = gaps;
      for (std::size_t c = cell->column; c < cell->column + cell->span; ++c) {
        min += columns[c].min;
        max += columns[c].max;
      }
      const int share = static_cast<int>(cell->span);
      for (std::size_t c = cell->column; c < cell->column + cell->span; ++c) {
        if (widths.min > min) columns[c].min += (widths.min - min + share - 1) / share;
        if (widths.max > max) columns[c].max += (widths.max - max + share - 1) / share;
      }
    }
    for (TColumn& column : columns) {
      // A fixed width sets the column's preferred width, though it never goes below the column's
      // minimum.
      if (column.fixed > 0) column.max = column.fixed;
      column.max = std::max(column.max, column.min);
    }
    return columns;
  }

  // Spacing goes before, between and after the columns, plus the border on both sides: 3 columns,
  // spacing 2 and border 1 give 10.
  int Chrome(const TStyle& table, std::size_t columns) const {
    return table.cellSpacing * static_cast<int>(columns + 1) + 2 * table.border;
  }

  TWidths TableWidths(std::size_t table) {
    const TStyle& style = Style(table);
    const TGrid grid = Grid(table);
    const std::vector<TColumn> columns = Columns(grid, style.cellSpacing);
    TWidths widths{Chrome(style, grid.columns), Chrome(style, grid.columns)};
    for (const TColumn& column : columns) {
      widths.min += column.min;
      widths.max += column.max;
    }
    // A fixed table width only raises the preferred width, never below the minimum.
    if (style.width && !style.width->percent) widths.max = std::max(widths.min, style.width->value);
    return widths;
  }

  // Columns get their minimum, then percentages and fixed widths, then the
  // rest grows towards the content's width; a table of a given width hands
  // what is left to its columns.
  std::vector<int> ColumnWidths(const std::vector<TColumn>& columns, int space, bool givenWidth) {
    std::vector<int> widths;
    for (const TColumn& column : columns)
      widths.push_back(column.min);
    int used = std::accumulate(widths.begin(), widths.end(), 0);
    // When the minimums already fill or exceed the space, columns get their minimums and the table
    // overflows.
    if (used >= space) return widths;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // Percentages are taken of the space left after the chrome; no column grows beyond what
      // space remains.
      int want = columns[c].percent > 0 ? space * columns[c].percent / 100 : columns[c].fixed;
      want = std::max(want, widths[c]);
      const int grow = std::min(want - widths[c], space - used);
      widths[c] += grow;
      used += grow;
    }
    std::vector<std::size_t> automatic;
    int wanted = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].percent > 0 || columns[c].fixed > 0) continue;
      automatic.push_back(c);
      wanted += columns[c].max - widths[c];
    }
    const int room = space - used;
    // Automatic columns grow to their preferred width if that fits; otherwise the room is shared
    // in proportion to what each still wants, computed in long long so the product cannot
    // overflow.
    for (std::size_t c : automatic) {
      const int want = columns[c].max - widths[c];
      const int grow =
          wanted <= room ? want : static_cast<int>(static_cast<long long>(room) * want / std::max(wanted, 1));
      widths[c] += grow;
      used += grow;
    }
    // Space still left in a table with a given width goes evenly to the automatic columns, or to
    // all columns when there are none; the first columns take the remainder: 10 over 3 columns
    // gives 4, 3 and 3.
    if (givenWidth && used < space && !columns.empty()) {
      std::vector<std::size_t> takers = automatic;
      if (takers.empty()) {
        takers.resize(columns.size());
        std::iota(takers.begin(), takers.end(), 0);
      }
      const int extra = space - used;
      for (std::size_t i = 0; i < takers.size(); ++i)
        widths[takers[i]] += extra / static_cast<int>(takers.size()) +
                             (static_cast<int>(i) < extra % static_cast<int>(takers.size()) ? 1 : 0);
    }
    return widths;
  }

  void Table(std::size_t table, TFlow& flow) {
    const TStyle& style = Style(table);
    const TGrid grid = Grid(table);
    const std::vector<TColumn> columns = Columns(grid, style.cellSpacing);
    const int available = std::max(0, flow.width - style.margin.left - style.margin.right);
    const int chrome = Chrome(style, grid.columns);
    const int given = style.width ? style.width->Of(available) : 0;
    const std::vector<int> widths =
        ColumnWidths(columns, std::max(0, (style.width ? given : available) - chrome), style.width.has_value());
    const int tableWidth = std::accumulate(widths.begin(), widths.end(), chrome);
    const int top = Top(style, flow);
    int left = flow.left + style.margin.left;
    // Centring only shifts a table narrower than the available width; a wider one starts at the
    // left margin.
    if (style.centred) left += std::max(0, (available - tableWidth) / 2);
    if (const auto id = Node(table).Attribute("id")) list_.anchors.push_back({std::string(*id), top});
    const std::size_t fill = Reserve(style.background.has_value());
    int y = top + style.border + style.cellSpacing;
    // columnLeft[c] is the left edge of column c; columnLeft[c + span] minus the spacing is the
    // right edge of a cell spanning span columns.
    std::vector<int> columnLeft(widths.size() + 1, left + style.border + style.cellSpacing);
    for (std::size_t c = 0; c < widths.size(); ++c)
      columnLeft[c + 1] = columnLeft[c] + widths[c] + style.cellSpacing;
    for (const auto& [row, cells] : grid.rows)
      y = Row(row, cells, columnLeft, y, style.cellSpacing) + style.cellSpacing;
    const TRect box{left, top, left + tableWidth, y + style.border};
    Fill(fill, box, style.background);
    if (style.border > 0) list_.items.emplace_back(TFrame{box, style.borderColour.value_or(0x808080), style.border});
    flow.y = box.bottom;
    flow.pendingMargin = style.margin.bottom;
  }

  // Lays out a row's cells from `top`; answers the row's bottom.
  int Row(std::size_t row, const std::vector<TCell>& cells, const std::vector<int>& columnLeft, int top, int spacing) {
    // The row's fill is reserved before any cell's items, ahead of them in the list.
    const std::size_t rowFill = Reserve(Style(row).background.has_value());
    struct TPlaced {
      const TCell* cell;
      std::size_t fill;
      std::size_t first;
      std::size_t last;
      int height;
    };
    std::vector<TPlaced> placed;
    int rowHeight = 0;
    for (const TCell& cell : cells) {
      const TStyle& style = Style(cell.node);
      // Each cell's fill is reserved before `first`, so the vertical shift below moves only the
      // content, not the fill.
      const std::size_t fill = Reserve(style.background.has_value());
      const int left = columnLeft[cell.column];
      // The index is limited to the last edge as a guard for cells reaching past the grid's
      // columns.
      const int right = columnLeft[std::min(cell.column + cell.span, columnLeft.size() - 1)] - spacing;
      TFlow inner = Flow();
      inner.left = left + style.border + style.padding.left;
      inner.width = std::max(0, right - left - 2 * style.border - style.padding.left - style.padding.right);
      inner.y = top + style.border + style.padding.top;
      inner.style = &style;
      const std::size_t first = list_.items.size();
      FlowChildren(cell.node, inner);
      Flush(inner);
      // A cell's height runs from the row top to its content bottom plus padding and border; a
      // fixed height only makes it taller.
      int height = inner.y - top + style.padding.bottom + style.border;
      if (style.height && !style.height->percent) height = std::max(height, style.height->value);
      rowHeight = std::max(rowHeight, height);
      placed.push_back({&cell, fill, first, list_.items.size(), height});
      Done(inner);
    }
    for (const TPlaced& p : placed) {
      const TStyle& style = Style(p.cell->node);
      const int spare = rowHeight - p.height;
      // Top keeps the content at the top, Bottom moves it down by all the spare height, and any
      // other alignment centres it.
      const int shift = style.verticalAlign == TVerticalAlign::Top      ? 0
                        : style.verticalAlign == TVerticalAlign::Bottom ? spare
                                                                        : spare / 2;
      if (shift > 0) {
        for (std::size_t i = p.first; i < p.last; ++i)
          Shift(list_.items[i], shift);
      }
      const int left = columnLeft[p.cell->column];
      const int right = columnLeft[std::min(p.cell->column + p.cell->span, columnLeft.size() - 1)] - spacing;
      // Every cell's fill and frame cover the full row height, whatever its content height.
      const TRect box{left, top, right, top + rowHeight};
      Fill(p.fill, box, style.background);
      if (style.border > 0) list_.items.emplace_back(TFrame{box, style.borderColour.value_or(0x808080), style.border});
    }
    // The row's fill runs from its first cell's left edge to its last cell's right edge.
    if (!cells.empty()) {
      const TRect box{columnLeft[cells.front().column], top,
                      columnLeft[std::min(cells.back().column + cells.back().span, columnLeft.size() - 1)] - spacing,
                      top + rowHeight};
      Fill(rowFill, box, Style(row).background);
    } else if (rowFill != kNoItem) {
      // A row with no cells blanks its reserved slot instead of filling it.
      list_.items[rowFill] = TFill{};
    }
    return top + rowHeight;
  }

  const TDocument& document_;
  const std::vector<TStyle>& styles_;
  TTextMeasurer& measurer_;
  TPictureSizes& pictures_;
  TDisplayList list_;
  // Font to index in list_.fonts, so equal fonts from different styles share one entry.
  std::map<TFont, std::size_t> fontIndex_;
  struct TFontFacts {
    TFontMetrics metrics;
    int space = 0;
  };
  std::vector<TFontFacts> fontFacts_;  // by font index
  // Style address to font index; styles live in the caller's vector, so the addresses stay the
  // same for the whole run.
  std::unordered_map<const TStyle*, std::size_t> styleFonts_;
  // Emptied inline buffers from finished flows, handed out again by Flow.
  std::vector<std::vector<TInline>> buffers_;
  // Reused by BreakLines to hold pointers into the items of the flow being broken.
  std::vector<const TInline*> line_;
  const TStyle* lastStyle_ = nullptr;
  std::size_t lastFont_ = 0;
  // Link element index to its index in list_.links.
  std::map<std::size_t, std::size_t> linkIndex_;
  // List element index to the last number given out in that list.
  std::map<std::size_t, int> counters_;
  // At most one marker waits at a time; StartMarker sets it and PlaceMarker consumes it.
  std::optional<TPendingMarker> marker_;
};

}  // namespace

TDisplayList LayOut(const TDocument& document, const std::vector<TStyle>& styles, int width, TTextMeasurer& measurer,
                    TPictureSizes& pictures) {
  // A document without nodes, or with a style count not matching its node count, gives an empty
  // display list; a width below 1 is taken as 1.
  if (document.nodes.empty() || styles.size() != document.nodes.size()) return {};
  return TLayout(document, styles, measurer, pictures).Run(std::max(width, 1));
}

}  // namespace corvane::html
