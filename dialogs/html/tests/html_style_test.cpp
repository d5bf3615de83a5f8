// What a node looks like, from its tag, its attributes, the page's rules and
// its own style attribute.
#include <gtest/gtest.h>

#include "dialogs/html/html_parser.h"
#include "dialogs/html/html_style.h"

namespace corvane::test {
namespace {

using html::TStyle;

// Parses a source and resolves its styles over a 16-pixel Times New Roman base at the given dpi;
// Of indexes styles_ by node number, so it relies on ResolveStyles giving one style per node in
// document order.
class Styled {
public:
  explicit Styled(std::string_view source, int dpi = 96) : document_(html::ParseHtml(source)) {
    html::TStyleBase base;
    base.font = {"Times New Roman", 16};
    base.dpi = dpi;
    styles_ = html::ResolveStyles(document_, base);
  }
  // The first element with that id, or the first text node's style for "#text".
  const TStyle& Of(std::string_view id) const {
    // Starts at 1 to pass over the root; a missing id throws, failing the test instead of reading
    // some other node's style.
    for (std::size_t i = 1; i < document_.nodes.size(); ++i) {
      const html::TNode& node = document_.nodes[i];
      // A node without id gives no attribute value, which never equals the wanted id.
      if (id == "#text" ? node.IsText() : node.Attribute("id") == std::optional(id)) return styles_[i];
    }
    throw std::runtime_error("no node " + std::string(id));
  }

private:
  html::TDocument document_;
  std::vector<TStyle> styles_;
};

// A face list gives its first name; size=5 gives 24 pixels, a relative -1 gives 13 even inside
// size 5, and +7 gives 48; phrase tags add bold, italic, underline, strike and the monospace face,
// and h1 sets size, weight and a top margin.
TEST(Style, FontElementsAndPhraseTags) {
  const Styled page(
      "<font face=\"Arial, Helvetica\" size=5 color=\"#ff0000\"><b><i><u id=t>x</u></i></b>"
      "<font size=-1 id=smaller>y</font><font size=+7 id=biggest>z</font></font><tt id=tt>c</tt>"
      "<h1 id=h1>h</h1><small id=small>s</small><strike id=s>s</strike>");
  const TStyle& text = page.Of("t");
  EXPECT_EQ(text.font.face, "Arial");
  EXPECT_EQ(text.font.size, 24);
  EXPECT_EQ(text.colour, 0xFF0000u);
  EXPECT_TRUE(text.font.bold && text.font.italic && text.font.underline);
  EXPECT_EQ(page.Of("smaller").font.size, 13);
  EXPECT_EQ(page.Of("biggest").font.size, 48);
  EXPECT_EQ(page.Of("tt").font.face, "Courier New");
  EXPECT_EQ(page.Of("h1").font.size, 32);
  EXPECT_TRUE(page.Of("h1").font.bold);
  EXPECT_EQ(page.Of("h1").margin.top, 21);
  EXPECT_EQ(page.Of("small").font.size, 13);
  EXPECT_TRUE(page.Of("s").font.strike);
}

// Worked sizes over the 16-pixel base at 96 dpi: 12pt is 12 × 96 / 72 = 16 pixels, 150% is 24, and
// 2em of that 24 is 48. The font shorthand sets style, face and size, "margin: 0 auto" centres the
// block, and the first family name is taken without its quotes.
TEST(Style, StyleAttributeProperties) {
  const Styled page(
      "<p id=p style=\"font-family: 'Courier New', monospace; font-size: 20px; font-weight: bold; "
      "font-style: italic; text-decoration: underline; color: rgb(0,128,0); background-color: #eee; "
      "margin: 1px 2px 3px 4px; padding: 5px; text-align: center\">x</p>"
      "<div id=short style=\"font: italic 12pt Verdana, sans-serif; margin: 0 auto; width: 50%\">y</div>"
      "<p id=sides style=\"margin-left: 2em; padding-top: 10px; font-size: 150%; color: nonsense\">z</p>");
  const TStyle& p = page.Of("p");
  EXPECT_EQ(p.font.face, "Courier New");
  EXPECT_EQ(p.font.size, 20);
  EXPECT_TRUE(p.font.bold && p.font.italic && p.font.underline);
  EXPECT_EQ(p.colour, 0x008000u);
  EXPECT_EQ(p.background, 0xEEEEEEu);
  EXPECT_EQ(p.margin.top, 1);
  EXPECT_EQ(p.margin.right, 2);
  EXPECT_EQ(p.margin.bottom, 3);
  EXPECT_EQ(p.margin.left, 4);
  EXPECT_EQ(p.padding.left, 5);
  EXPECT_EQ(p.align, html::TTextAlign::Center);
  const TStyle& shortHand = page.Of("short");
  EXPECT_EQ(shortHand.font.face, "Verdana");
  EXPECT_EQ(shortHand.font.size, 16);
  EXPECT_TRUE(shortHand.font.italic);
  EXPECT_TRUE(shortHand.centred);
  ASSERT_TRUE(shortHand.width);
  EXPECT_TRUE(shortHand.width->percent);
  EXPECT_EQ(shortHand.width->value, 50);
  const TStyle& sides = page.Of("sides");
  EXPECT_EQ(sides.font.size, 24);
  EXPECT_EQ(sides.margin.left, 48);  // ems of the element's own size
  EXPECT_EQ(sides.margin.top, 24);   // the paragraph's default, 1em
  EXPECT_EQ(sides.padding.top, 10);
  EXPECT_EQ(sides.colour, 0u);  // a colour it cannot read changes nothing
}

// For main the id rule's green beats the class rule's red, p.note's 2em makes 32 and the later "p
// { margin-top: 0 }" still applies; for second the class rule beats the tag rule; an inline colour
// beats every rule, and a:hover fills hoverColour.
TEST(Style, RulesBySpecificityThenOrderThenStyleAttribute) {
  const Styled page(
      "<style>/* the sheet */ #main { color: green } p.note { font-size: 2em } .note { color: red } p { color: blue }"
      " p { margin-top: 0 } div p { color: purple } a:hover { color: #ff00ff } @media print { p { color: white } }"
      "</style><p class=\"big note\" id=main>x</p><p class=note id=second>y</p><p id=third style=\"color: #123456\">z"
      "<a href=x id=link>l</a></p>");
  EXPECT_EQ(page.Of("main").colour, 0x008000u);  // the id beats the class
  EXPECT_EQ(page.Of("main").font.size, 32);
  EXPECT_EQ(page.Of("main").margin.top, 0);
  EXPECT_EQ(page.Of("second").colour, 0xFF0000u);  // the class beats the tag
  EXPECT_EQ(page.Of("third").colour, 0x123456u);   // its own attribute beats every rule
  EXPECT_EQ(page.Of("link").hoverColour, 0xFF00FFu);
}

// Body attributes give the text, link and background colours from colour names; a link is
// underlined with a red hover colour by default, an anchor with only a name keeps the body's text
// colour, and center passes its alignment to the span inside.
TEST(Style, BodyColoursLinksAndInheritance) {
  const Styled page(
      "<body text=white link=yellow bgcolor=black id=body><a href=x id=link>l</a><a name=n id=anchor>n</a>"
      "<center id=c><span id=inner style=\"background: yellow\">t</span></center></body>");
  EXPECT_EQ(page.Of("body").colour, 0xFFFFFFu);
  EXPECT_EQ(page.Of("body").background, 0u);
  EXPECT_EQ(page.Of("link").colour, 0xFFFF00u);
  EXPECT_TRUE(page.Of("link").font.underline);
  EXPECT_EQ(page.Of("link").hoverColour, 0xFF0000u);
  EXPECT_EQ(page.Of("anchor").colour, 0xFFFFFFu);  // a name is not a link
  EXPECT_FALSE(page.Of("anchor").font.underline);
  EXPECT_EQ(page.Of("inner").align, html::TTextAlign::Center);
}

// The table's cellpadding becomes each cell's padding and its nonzero border gives each cell a
// border of 1; the row's valign and the cell's own width, align and nowrap reach the cell, and a
// th is centred and bold.
TEST(Style, TableAttributesReachTheCells) {
  const Styled page(
      "<table id=t border=2 cellpadding=6 cellspacing=0 width=\"80%\" align=center bgcolor=#ccc>"
      "<tr valign=top><td id=cell width=120 align=right nowrap>x<th id=head>h</table>");
  const TStyle& table = page.Of("t");
  EXPECT_EQ(table.border, 2);
  EXPECT_EQ(table.cellSpacing, 0);
  EXPECT_TRUE(table.centred);
  EXPECT_EQ(table.background, 0xCCCCCCu);
  EXPECT_TRUE(table.width->percent);
  const TStyle& cell = page.Of("cell");
  EXPECT_EQ(cell.padding.left, 6);
  EXPECT_EQ(cell.border, 1);
  EXPECT_EQ(cell.width->value, 120);
  EXPECT_EQ(cell.align, html::TTextAlign::Right);
  EXPECT_EQ(cell.verticalAlign, html::TVerticalAlign::Top);
  EXPECT_TRUE(cell.noWrap);
  EXPECT_EQ(page.Of("head").align, html::TTextAlign::Center);
  EXPECT_TRUE(page.Of("head").font.bold);
}

// At 120 dpi, 12pt is 12 × 120 / 72 = 20 pixels and 10px is 10 × 120 / 96 = 12.5, which comes out
// as 13.
TEST(Style, LengthsFollowTheScreen) {
  const Styled page("<p id=p style=\"font-size: 12pt; margin-left: 10px\">x</p>", 120);
  EXPECT_EQ(page.Of("p").font.size, 20);
  EXPECT_EQ(page.Of("p").margin.left, 13);
}

// Three hex digits double up, "#" is optional, names ignore case and surrounding spaces, and rgb()
// takes percents and clamps 300 to 255; two digits, a non-hex digit or two components fail. A
// length of 1in is 96, percent and em units are kept, and a word or an unknown unit fails.
TEST(Style, ColoursAndLengths) {
  EXPECT_EQ(html::ParseColour("#f80"), 0xFF8800u);
  EXPECT_EQ(html::ParseColour("00FF00"), 0x00FF00u);
  EXPECT_EQ(html::ParseColour(" Navy "), 0x000080u);
  EXPECT_EQ(html::ParseColour("rgb(100%, 0, 300)"), 0xFF00FFu);
  EXPECT_FALSE(html::ParseColour("#12"));
  EXPECT_FALSE(html::ParseColour("#ggg"));
  EXPECT_FALSE(html::ParseColour("rgb(1,2)"));
  EXPECT_EQ(html::ParseLength("1in")->value, 96);
  EXPECT_EQ(html::ParseLength("50%")->unit, html::TLength::TUnit::Percent);
  EXPECT_EQ(html::ParseLength("1.5em")->unit, html::TLength::TUnit::Ems);
  EXPECT_FALSE(html::ParseLength("wide"));
  EXPECT_FALSE(html::ParseLength("10furlongs"));
}

}  // namespace
}  // namespace corvane::test
