// Layout over the fixed-width fake: at the default 16-pixel font every
// character is 8 pixels wide and a line 16 high, baseline 12 below its top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/html/html_layout.h"
#include "dialogs/html/html_parser.h"
#include "dialogs/html/tests/fake_measurer.h"

namespace corvane::test {
namespace {

using html::TDisplayList;
using html::TRect;
using html::TTextRun;

TDisplayList Lay(std::string_view body, int width = 200, TFakePictures pictures = {}) {
  const html::TDocument document = html::ParseHtml("<body style=\"margin: 0\">" + std::string(body));
  html::TStyleBase base;
  base.font = {"Times New Roman", 16};
  TFakeMeasurer measurer;
  return html::LayOut(document, html::ResolveStyles(document, base), width, measurer, pictures);
}

// Copies out the display items of one kind, keeping their paint order.
template <typename T>
std::vector<T> All(const TDisplayList& list) {
  std::vector<T> found;
  for (const html::TDisplayItem& item : list.items) {
    if (const T* shown = std::get_if<T>(&item)) found.push_back(*shown);
  }
  return found;
}

// A text run cut down to its text and top-left corner, so whole lines can be compared. The stream
// operator lets gtest print any mismatch.
struct TRunAt {
  std::string text;
  int left;
  int top;
  friend bool operator==(const TRunAt&, const TRunAt&) = default;
  friend std::ostream& operator<<(std::ostream& out, const TRunAt& run) {
    return out << '"' << run.text << "\"@" << run.left << ',' << run.top;
  }
};

std::vector<TRunAt> Runs(const TDisplayList& list) {
  std::vector<TRunAt> runs;
  for (const TTextRun& run : All<TTextRun>(list))
    runs.push_back({run.text, run.box.left, run.box.top});
  return runs;
}

// One flow case: the body, the layout width and the runs expected in display-list order.
struct TFlowCase {
  const char* name;
  const char* body;
  int width;
  std::vector<TRunAt> runs;
};

class Flow : public testing::TestWithParam<TFlowCase> {};

TEST_P(Flow, PlacesTheText) { EXPECT_EQ(Runs(Lay(GetParam().body, GetParam().width)), GetParam().runs); }

// For example, WrapsAtSpaces fits twelve characters in 100 pixels: "aaaa bbbb" is 72 wide, and
// adding " cccc" would make 112. In Aligns, "ab" is 16 wide, so centring in 100 puts it at
// (100-16)/2 = 42, and aligning right puts "cd" at 100-16 = 84.
INSTANTIATE_TEST_SUITE_P(
    Html, Flow,
    testing::Values(
        TFlowCase{"WrapsAtSpaces",
                  "aaaa bbbb cccc dddd eeee",
                  100,
                  {{"aaaa bbbb", 0, 0}, {"cccc dddd", 0, 16}, {"eeee", 0, 32}}},
        TFlowCase{"CollapsesWhiteSpace", "  a \n\t b  ", 200, {{"a b", 0, 0}}},
        TFlowCase{"AWordWiderThanTheLineStandsAlone",
                  "a bbbbbbbbbbbbbbbb c",
                  64,
                  {{"a", 0, 0}, {"bbbbbbbbbbbbbbbb", 0, 16}, {"c", 0, 32}}},
        TFlowCase{"GluedAcrossElements",
                  "aaaa bb<b>bb</b>bb",
                  80,
                  {{"aaaa", 0, 0}, {"bb", 0, 16}, {"bb", 16, 16}, {"bb", 32, 16}}},
        TFlowCase{"BreaksLines", "a<br>b<br><br>c", 200, {{"a", 0, 0}, {"b", 0, 16}, {"c", 0, 48}}},
        TFlowCase{"ParagraphMarginsCollapse", "<p>a</p><p>b</p>x", 200, {{"a", 0, 16}, {"b", 0, 48}, {"x", 0, 80}}},
        TFlowCase{"Aligns",
                  "<p align=center style=\"margin:0\">ab</p><div style=\"text-align:right\">cd</div>",
                  100,
                  {{"ab", 42, 0}, {"cd", 84, 16}}},
        TFlowCase{"BlockquoteIndents", "<blockquote style=\"margin-top:0\">q</blockquote>", 200, {{"q", 40, 0}}},
        TFlowCase{
            "PreKeepsSpacesAndLines", "<pre style=\"margin:0\">a  b\n  c</pre>", 200, {{"a  b", 0, 0}, {"  c", 0, 12}}},
        TFlowCase{"NoWrapStaysOnOneLine",
                  "<div style=\"white-space: nowrap\">aaaa bbbb cccc</div>",
                  40,
                  {{"aaaa bbbb cccc", 0, 0}}},
        TFlowCase{"HeadingsAreBigger", "<h1 style=\"margin:0\">H</h1>x", 200, {{"H", 0, 0}, {"x", 0, 32}}},
        TFlowCase{"HiddenContent",
                  "<head><title>t</title></head><div style=\"display:none\">no</div>yes",
                  200,
                  {{"yes", 0, 0}}},
        TFlowCase{"BlocksInsideInline",
                  "<font color=red>a<p style=\"margin:0\">b</p>c</font>",
                  200,
                  {{"a", 0, 0}, {"b", 0, 16}, {"c", 0, 32}}}),
    [](const auto& named) { return std::string(named.param.name); });

// The font's face and colour reach the runs inside <b>. The baseline is three quarters of 16, that
// is 12, below the line's top.
TEST(Layout, RunsCarryFontColourAndBackground) {
  const TDisplayList list =
      Lay("<font face=Arial color=#0000ff>a <b>b</b></font> <span style=\"background:yellow\">c</span>");
  const std::vector<TTextRun> runs = All<TTextRun>(list);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(list.fonts[runs[0].font].face, "Arial");
  EXPECT_EQ(runs[0].colour, 0x0000FFu);
  EXPECT_TRUE(list.fonts[runs[1].font].bold);
  EXPECT_EQ(runs[3].text, "c");
  EXPECT_EQ(runs[3].background, 0xFFFF00u);
  EXPECT_EQ(runs[0].baseline, 12);
}

TEST(Layout, BackgroundsOfThePageAndOfBlocks) {
  // Here the style base is the default. The fill is 4 + 16 + 4 = 24 high across the whole width,
  // with the text inset by the padding to 4,4.
  const html::TDocument document = html::ParseHtml(
      "<body bgcolor=#000080 style=\"margin:0\"><div style=\"background:#ffffcc; padding:4px\">x</div>");
  TFakeMeasurer measurer;
  TFakePictures pictures;
  const TDisplayList list = html::LayOut(document, html::ResolveStyles(document, {}), 100, measurer, pictures);
  EXPECT_EQ(list.background, 0x000080u);
  const std::vector<html::TFill> fills = All<html::TFill>(list);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect, (TRect{0, 0, 100, 24}));
  EXPECT_EQ(fills[0].colour, 0xFFFFCCu);
  EXPECT_EQ(Runs(list), (std::vector<TRunAt>{{"x", 4, 4}}));
  EXPECT_EQ(list.height, 24);
}

// With no <body> tag the body's 8-pixel margin still applies. The text sits at 8,8 and the page is
// 8 + 16 + 8 = 32 high.
TEST(Layout, APageWithoutBodyHasTheBodysMargin) {
  const html::TDocument document = html::ParseHtml("<title>t</title>x");
  TFakeMeasurer measurer;
  TFakePictures pictures;
  const TDisplayList list = html::LayOut(document, html::ResolveStyles(document, {}), 100, measurer, pictures);
  EXPECT_EQ(Runs(list), (std::vector<TRunAt>{{"x", 8, 8}}));
  EXPECT_EQ(list.height, 32);
}

// Only the <ul> items draw bullet shapes. Ordered lists emit their numbers as text runs that end 8
// pixels before the 40-pixel indent: "3." is 16 wide at 16, and "iv." is 24 wide at 8. start=3
// sets the first number, and value=4 renumbers from that item on.
TEST(Layout, ListsHaveMarkersBesideTheirFirstLines) {
  const TDisplayList list =
      Lay("<ul style=\"margin:0\"><li>a<li>b</ul><ol start=3 style=\"margin:0\"><li>c<li>d</ol>"
          "<ol type=i style=\"margin:0\"><li>e<li value=4>f</ol>");
  const std::vector<html::TBullet> bullets = All<html::TBullet>(list);
  ASSERT_EQ(bullets.size(), 2u);
  EXPECT_EQ(bullets[0].shape, html::TListMarker::Disc);
  EXPECT_LT(bullets[0].rect.right, 40);
  EXPECT_GT(bullets[0].rect.top, 0);
  EXPECT_LT(bullets[0].rect.bottom, 12);
  EXPECT_GT(bullets[1].rect.top, 16);
  EXPECT_EQ(Runs(list), (std::vector<TRunAt>{{"a", 40, 0},
                                             {"b", 40, 16},
                                             {"3.", 16, 32},
                                             {"c", 40, 32},
                                             {"4.", 16, 48},
                                             {"d", 40, 48},
                                             {"i.", 16, 64},
                                             {"e", 40, 64},
                                             {"iv.", 8, 80},
                                             {"f", 40, 80}}));
}

struct TTableCase {
  const char* name;
  const char* table;
  int width;
  std::vector<TRunAt> runs;
};

class Tables : public testing::TestWithParam<TTableCase> {};

// Each case lays out a table alone and checks where each cell's text lands.
TEST_P(Tables, SizeColumns) { EXPECT_EQ(Runs(Lay(GetParam().table, GetParam().width)), GetParam().runs); }

// WrapsWhenTooWide splits 100 pixels into two 50-pixel columns. Percent takes 25% of 200, which is
// 50. CentredWithCellsAligned puts the 100-wide table at (200-100)/2 = 50, then right-aligns "a"
// to 50+100-8 = 142. In VerticalAlignment the row is 48 high, so "m" is centred at (48-16)/2 = 16
// and "d" sits at 48-16 = 32.
INSTANTIATE_TEST_SUITE_P(
    Html, Tables,
    testing::Values(
        TTableCase{"ByContent",
                   "<table cellspacing=0 cellpadding=0><tr><td>aa<td>bbbbbb<tr><td>c<td>d</table>x",
                   400,
                   {{"aa", 0, 0}, {"bbbbbb", 16, 0}, {"c", 0, 16}, {"d", 16, 16}, {"x", 0, 32}}},
        TTableCase{"WrapsWhenTooWide",
                   "<table cellspacing=0 cellpadding=0><tr><td>aaaa bbbb<td>cccc dddd</table>",
                   100,
                   {{"aaaa", 0, 0}, {"bbbb", 0, 16}, {"cccc", 50, 0}, {"dddd", 50, 16}}},
        TTableCase{"SpacingAndPadding",
                   "<table cellspacing=2 cellpadding=3><tr><td>a<td>b</table>",
                   400,
                   {{"a", 5, 5}, {"b", 21, 5}}},
        TTableCase{"Percent",
                   "<table width=200 cellspacing=0 cellpadding=0><tr><td width=\"25%\">a<td>b</table>",
                   400,
                   {{"a", 0, 0}, {"b", 50, 0}}},
        TTableCase{"Fixed",
                   "<table cellspacing=0 cellpadding=0><tr><td width=60>a<td>b</table>",
                   400,
                   {{"a", 0, 0}, {"b", 60, 0}}},
        TTableCase{"GivenWidthSharedOut",
                   "<table width=100 cellspacing=0 cellpadding=0><tr><td>a<td>b</table>",
                   400,
                   {{"a", 0, 0}, {"b", 50, 0}}},
        TTableCase{"ColumnSpan",
                   "<table cellspacing=0 cellpadding=0><tr><td colspan=2>wwwwwwwwww<tr><td>a<td>b</table>",
                   400,
                   {{"wwwwwwwwww", 0, 0}, {"a", 0, 16}, {"b", 40, 16}}},
        TTableCase{"CentredWithCellsAligned",
                   "<table align=center width=100 cellspacing=0 cellpadding=0><tr><td align=right>a</table>",
                   200,
                   {{"a", 142, 0}}},
        TTableCase{"VerticalAlignment",
                   "<table cellspacing=0 cellpadding=0><tr><td>a<br>b<br>c<td>m<td valign=top>t<td valign=bottom>"
                   "d</table>",
                   400,
                   {{"a", 0, 0}, {"b", 0, 16}, {"c", 0, 32}, {"m", 8, 16}, {"t", 16, 0}, {"d", 24, 32}}},
        TTableCase{"Nested",
                   "<table cellspacing=0 cellpadding=0><tr><td><table cellspacing=0 cellpadding=0><tr><td>a<td>b"
                   "</table><td>c</table>",
                   400,
                   {{"a", 0, 0}, {"b", 8, 0}, {"c", 16, 0}}},
        TTableCase{"SectionsAndStrayText",
                   "<table cellspacing=0 cellpadding=0><thead><tr><th>h</thead><tbody><tr><td>b</tbody></table>",
                   400,
                   {{"h", 0, 0}, {"b", 0, 16}}}),
    [](const auto& named) { return std::string(named.param.name); });

// With border=1 each cell also gets a 1-pixel border. The table is 1 + (1+8+1) + (1+8+1) + 1 = 22
// wide and 1+1+16+1+1 = 20 high. The second cell's fill, 11..21 by 1..19, covers its border too.
TEST(Layout, TableBordersAndBackgrounds) {
  const TDisplayList list =
      Lay("<table border=1 cellspacing=0 cellpadding=0 bgcolor=#eeeeee><tr bgcolor=#ff0000><td>a<td bgcolor=#00ff00>"
          "b</table>");
  const std::vector<html::TFill> fills = All<html::TFill>(list);
  ASSERT_EQ(fills.size(), 3u);  // table, row, cell: in paint order
  EXPECT_EQ(fills[0].colour, 0xEEEEEEu);
  EXPECT_EQ(fills[1].colour, 0xFF0000u);
  EXPECT_EQ(fills[2].colour, 0x00FF00u);
  EXPECT_EQ(fills[0].rect, (TRect{0, 0, 22, 20}));
  EXPECT_EQ(fills[2].rect, (TRect{11, 1, 21, 19}));
  EXPECT_EQ(All<html::TFrame>(list).size(), 3u);  // two cells and the table
  EXPECT_EQ(Runs(list), (std::vector<TRunAt>{{"a", 2, 2}, {"b", 12, 2}}));
}

// A default rule is 2 pixels high at the top margin of 8, with no colour set. A rule marked
// noshade with no colour is grey. A width of 50% of 200 is 100, centred at 50.
TEST(Layout, RulesAcrossOrAsWide) {
  const std::vector<html::THorizontalRule> rules = All<html::THorizontalRule>(
      Lay("<hr><hr width=50% noshade color=red><hr width=40 align=left size=5><hr noshade>", 200));
  ASSERT_EQ(rules.size(), 4u);
  EXPECT_EQ(rules[3].colour, 0x808080u);  // solid grey
  EXPECT_EQ(rules[0].rect, (TRect{0, 8, 200, 10}));
  EXPECT_FALSE(rules[0].colour);
  EXPECT_EQ(rules[1].rect.left, 50);
  EXPECT_EQ(rules[1].rect.Width(), 100);
  EXPECT_EQ(rules[1].colour, 0xFF0000u);
  EXPECT_EQ(rules[2].rect.left, 0);
  EXPECT_EQ(rules[2].rect.Height(), 5);
}

TEST(Layout, PicturesSizedByAttributesOrByThePicture) {
  // A width alone scales the height to keep the 2:1 shape, giving 50 by 25, and the picture's
  // bottom meets the line's baseline at 50. The third picture's 2-pixel border moves its box to
  // 152..182 by 8..48.
  TFakePictures pictures;
  pictures.sizes["logo.png"] = {100, 50};
  const std::vector<html::TPicture> shown = All<html::TPicture>(
      Lay("<img src=logo.png><img src=logo.png width=50><img src=logo.png width=30 height=40 border=2>"
          "<br><img src=missing.gif alt=Logo>",
          400, pictures));
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].rect, (TRect{0, 0, 100, 50}));
  EXPECT_EQ(shown[0].source, "logo.png");
  EXPECT_EQ(shown[1].rect, (TRect{100, 25, 150, 50}));  // on the baseline
  EXPECT_EQ(shown[2].rect, (TRect{152, 8, 182, 48}));
  EXPECT_EQ(shown[2].border, 2);
  EXPECT_EQ(shown[3].alt, "Logo");
  EXPECT_EQ(shown[3].rect.Width(), 36);
}

TEST(Layout, LinksCanBeFoundWhereTheyAre) {
  // At width 100 a line holds twelve characters, so "plain second" (96 pixels) fills the first
  // line. Point 10,5 is on "plain" and point 60,20 is past "page", so neither is a link. An <a>
  // with only a name makes an anchor, not a link, which leaves two links.
  TFakePictures pictures;
  pictures.sizes["go.bmp"] = {20, 10};
  const TDisplayList list =
      Lay("plain <a href=\"page2.htm\">second page</a> text <a href=\"setup.exe /q\"><img src=go.bmp></a>"
          "<p style=\"margin:0\"><a name=here>anchor</a></p>",
          100, pictures);
  ASSERT_EQ(list.links.size(), 2u);
  EXPECT_EQ(list.links[0].href, "page2.htm");
  EXPECT_EQ(list.links[0].hoverColour, 0xFF0000u);
  // "plain second" fits on the first line; "page" wraps to the second.
  EXPECT_EQ(list.LinkAt(50, 5), 0u);
  EXPECT_EQ(list.LinkAt(10, 20), 0u);
  EXPECT_FALSE(list.LinkAt(10, 5));
  EXPECT_FALSE(list.LinkAt(60, 20));
  const std::vector<html::TPicture> picture = All<html::TPicture>(list);
  ASSERT_EQ(picture.size(), 1u);
  EXPECT_EQ(picture[0].link, 1u);
  EXPECT_EQ(list.LinkAt(picture[0].rect.left + 1, picture[0].rect.top + 1), 1u);
  const std::vector<TTextRun> runs = All<TTextRun>(list);
  EXPECT_EQ(runs[1].text, "second");
  EXPECT_EQ(runs[1].link, 0u);
  EXPECT_TRUE(list.fonts[runs[1].font].underline);
  EXPECT_EQ(runs[1].colour, 0x0000EEu);
  EXPECT_EQ(list.AnchorTop("here"), 32);  // below the line the picture sits on
  EXPECT_FALSE(list.AnchorTop("elsewhere"));
}

}  // namespace
}  // namespace corvane::test
