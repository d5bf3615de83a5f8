// The parser against the pages setups are made of, well formed or not.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/html/html_parser.h"

namespace corvane::test {
namespace {

using html::TDocument;
using html::TNode;

// The tree as tag(children...) with texts quoted; the root left out.
std::string Shape(const TDocument& document, std::size_t node) {
  // Renders the subtree at node: a text node as its quoted text, an element as its tag with its
  // children's shapes joined by commas in brackets, and node 0, the root, as its children alone;
  // so two paragraphs read p("one"),p("two") and an empty element reads br().
  const TNode& n = document.nodes[node];
  if (n.IsText()) return "\"" + n.text + "\"";
  std::string children;
  for (std::size_t child : n.children)
    children += (children.empty() ? "" : ",") + Shape(document, child);
  return node == 0 ? children : n.tag + "(" + children + ")";
}

// Parses the source and shapes it from index 0, the root, whose children are the top-level nodes.
std::string Shape(std::string_view source) { return Shape(html::ParseHtml(source), 0); }

// One parameterised case: a page source and the shape its tree must have.
struct TTreeCase {
  const char* source;
  const char* shape;
};

class ParserTrees : public testing::TestWithParam<TTreeCase> {};

TEST_P(ParserTrees, BuildsTheTreeBrowsersBuild) { EXPECT_EQ(Shape(GetParam().source), GetParam().shape); }

// The cases cover ends the parser must imply (a new p, li, td, tr, dt or dd closes the open one; a
// block or heading closes a paragraph), misnested end tags, void elements, stray end tags ("</br>"
// becomes a br, "</p>" an empty p, "</b>" nothing), comments closed or not, declarations, script
// and style bodies dropped whatever they hold, a bare "<" kept as text, and whitespace between
// blocks kept as a text node.
INSTANTIATE_TEST_SUITE_P(
    Html, ParserTrees,
    testing::Values(
        TTreeCase{"<p>one<p>two", "p(\"one\"),p(\"two\")"}, TTreeCase{"<P><B>x</B></P>", "p(b(\"x\"))"},
        TTreeCase{"<b><i>x</b>y</i>", "b(i(\"x\")),\"y\""}, TTreeCase{"<p>open <b>bold", "p(\"open \",b(\"bold\"))"},
        TTreeCase{"<ul><li>a<li>b</ul>c", "ul(li(\"a\"),li(\"b\")),\"c\""},
        TTreeCase{"<ul><li>a<ul><li>b</ul><li>c</ul>", "ul(li(\"a\",ul(li(\"b\"))),li(\"c\"))"},
        TTreeCase{"<table><tr><td>1<td>2<tr><td>3</table>x", "table(tr(td(\"1\"),td(\"2\")),tr(td(\"3\"))),\"x\""},
        TTreeCase{"<table><tr><td><b>in</td><td>out</td></tr></table>", "table(tr(td(b(\"in\")),td(\"out\")))"},
        TTreeCase{"<p>a<div>b</div>", "p(\"a\"),div(\"b\")"}, TTreeCase{"<div><p>a</div>b", "div(p(\"a\")),\"b\""},
        TTreeCase{"<h1>a<h2>b</h1>c", "h1(\"a\"),h2(\"b\"),\"c\""},
        TTreeCase{"a<br>b<br/>c</br>d", "\"a\",br(),\"b\",br(),\"c\",br(),\"d\""},
        TTreeCase{"<img src=a.png><hr>x", "img(),hr(),\"x\""}, TTreeCase{"x</b></p>y", "\"x\",p(),\"y\""},
        TTreeCase{"<!-- <p>hidden</p> -->shown<!-- open", "\"shown\""},
        TTreeCase{"<!DOCTYPE html><?xml x?>text", "\"text\""},
        TTreeCase{"<script>if (a<b) document.write('<p>')</script>after", "\"after\""},
        TTreeCase{"<SCRIPT>x</script >after", "\"after\""}, TTreeCase{"<style>p { color: red }</style>x", "\"x\""},
        TTreeCase{"1 < 2 and 3 <= 4", "\"1 < 2 and 3 <= 4\""},
        TTreeCase{"<dl><dt>a<dd>b<dt>c</dl>", "dl(dt(\"a\"),dd(\"b\"),dt(\"c\"))"},
        TTreeCase{"<p>a</p>\n<p>b", "p(\"a\"),\"\n\",p(\"b\")"}));

// Named and numeric references decode to one byte each, as the expected strings show; a code point
// with no such byte, zero, or one too large gives "?", and unknown or incomplete references stay
// as written. A numeric reference needs no ";", yet "&ampx" stays while a final "&amp" decodes.
TEST(Parser, DecodesEntitiesNamedAndNumeric) {
  EXPECT_EQ(html::DecodeEntities("a &amp; &lt;b&gt; &quot;&apos;"), "a & <b> \"'");
  EXPECT_EQ(html::DecodeEntities("&copy;&nbsp;&eacute;&Uuml;&yuml;"), "\xA9\xA0\xE9\xDC\xFF");
  EXPECT_EQ(html::DecodeEntities("&#65;&#x42;&#X43;&#100"), "ABCd");
  EXPECT_EQ(html::DecodeEntities("&euro;&#8364;&#x2014;&mdash;&#150;"), "\x80\x80\x97\x97\x96");
  EXPECT_EQ(html::DecodeEntities("&#x4E2D;&#0;&#99999999999;"), "???");
  EXPECT_EQ(html::DecodeEntities("&bogus; & &# &#x; AT&T"), "&bogus; & &# &#x; AT&T");
  EXPECT_EQ(html::DecodeEntities("&ampx &amp"), "&ampx &");
}

// Names are found whatever their letter case, the first of a repeated attribute wins, a bare name
// has an empty value, an unquoted value runs to the next space so "a=b" stays whole, spaces may
// surround "=", entities decode inside values, and a missing attribute gives no value.
TEST(Parser, ReadsAttributesQuotedAndNot) {
  const TDocument document =
      html::ParseHtml("<p class=x id='y z' TITLE=\"a &amp; b\" checked data=a=b style = \"s\" class=second/>");
  // nodes[0] is the root, so the p is at 1.
  const TNode& p = document.nodes[1];
  EXPECT_EQ(p.Attribute("class"), "x");  // the first of two wins
  EXPECT_EQ(p.Attribute("id"), "y z");
  EXPECT_EQ(p.Attribute("title"), "a & b");
  EXPECT_EQ(p.Attribute("checked"), "");
  EXPECT_EQ(p.Attribute("data"), "a=b");
  EXPECT_EQ(p.Attribute("style"), "s");
  EXPECT_FALSE(p.Attribute("href"));
  // An unclosed quote runs to the end of the source.
  const TDocument unfinished = html::ParseHtml("<a href=\"never closed");
  EXPECT_EQ(unfinished.nodes[1].Attribute("href"), "never closed");
}

// The title has its entities decoded and its whitespace collapsed and trimmed, and the later title
// in the body does not replace it; the refresh header is found whatever its letter case, and every
// style block goes into styleSheet.
TEST(Parser, KeepsTheTitleTheRefreshAndTheStyleSheet) {
  const TDocument document = html::ParseHtml(
      "<html><head><title> Setup &amp;\n  Welcome </title><META HTTP-EQUIV=Refresh CONTENT=\"5; URL=page2.htm\">"
      "<style>p{color:red}</style><style>b{color:blue}</style></head><body><title>second</title>x</body></html>");
  EXPECT_EQ(document.title, "Setup & Welcome");
  EXPECT_EQ(document.refresh, (html::TRefresh{5, "page2.htm"}));
  EXPECT_NE(document.styleSheet.find("p{color:red}"), std::string::npos);
  EXPECT_NE(document.styleSheet.find("b{color:blue}"), std::string::npos);
}

// A refresh is a delay in whole seconds, then optionally ";" or "," and a URL with or without
// "url=", quotes and surrounding spaces removed; content without leading digits, or none at all,
// gives no refresh.
TEST(Parser, ReadsRefreshContents) {
  EXPECT_EQ(html::ParseRefresh("5; URL=page2.htm"), (html::TRefresh{5, "page2.htm"}));
  EXPECT_EQ(html::ParseRefresh(" 0;url='next page.htm' "), (html::TRefresh{0, "next page.htm"}));
  EXPECT_EQ(html::ParseRefresh("3, file:///C|/x.htm"), (html::TRefresh{3, "file:///C|/x.htm"}));
  EXPECT_EQ(html::ParseRefresh("10"), (html::TRefresh{10, ""}));
  EXPECT_FALSE(html::ParseRefresh("soon; url=x.htm"));
  EXPECT_FALSE(html::ParseRefresh(""));
}

// Two thousand nested divs: walking parents from the last node to the root must take at most 200
// steps, and the text must still come last.
TEST(Parser, FlattensNestingTooDeepToWalk) {
  std::string source;
  for (int i = 0; i < 2000; ++i)
    source += "<div>";
  source += "deep";
  const TDocument document = html::ParseHtml(source);
  std::size_t depth = 0;
  for (std::size_t node = document.nodes.size() - 1; node != 0; node = document.nodes[node].parent)
    ++depth;
  EXPECT_LE(depth, 200u);
  EXPECT_EQ(document.nodes.back().text, "deep");
}

}  // namespace
}  // namespace corvane::test
