// Arbitrary bytes as a page: the parser makes a tree whatever it is given
// (every node after its parent, children and parents agreeing, nesting
// bounded), and styles and layout over it give a display list whose runs
// name fonts and links that exist.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "dialogs/html/html_layout.h"
#include "dialogs/html/html_parser.h"
#include "dialogs/html/tests/fake_measurer.h"

namespace {

using namespace corvane::html;

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

void CheckTree(const TDocument& document) {
  Check(!document.nodes.empty() && document.nodes[0].tag == "#root");
  for (std::size_t i = 0; i < document.nodes.size(); ++i) {
    const TNode& node = document.nodes[i];
    for (std::size_t child : node.children) {
      Check(child > i && child < document.nodes.size());
      Check(document.nodes[child].parent == i);
    }
    if (i == 0) continue;
    Check(node.parent < i);
    std::size_t depth = 0;
    for (std::size_t up = i; up != 0; up = document.nodes[up].parent)
      ++depth;
    Check(depth <= 201);
  }
}

void CheckLayout(const TDisplayList& list) {
  for (const TDisplayItem& item : list.items) {
    if (const auto* run = std::get_if<TTextRun>(&item)) {
      Check(run->font < list.fonts.size());
      Check(!run->link || *run->link < list.links.size());
    }
    if (const auto* area = std::get_if<TLinkArea>(&item)) Check(area->link < list.links.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const TDocument document = ParseHtml(source);
  CheckTree(document);
  corvane::test::TFakeMeasurer measurer;
  corvane::test::TFakePictures pictures;
  pictures.sizes["a.png"] = {30, 20};
  const int width = size > 0 ? 20 + data[0] * 2 : 100;
  CheckLayout(LayOut(document, ResolveStyles(document, {}), width, measurer, pictures));
  return 0;
}
