// A page as a viewer holds it: parsed once, styled for the viewer's font
// and screen, laid out again only when the width changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogs/html/display_list.h"
#include "dialogs/html/html_document.h"
#include "dialogs/html/html_layout.h"
#include "dialogs/html/html_style.h"

namespace corvane::html {

// A link of a page as a full file name: "file:" links and slashes read as
// Windows paths, escapes decoded, relative ones taken from `folder` (with a
// trailing backslash), "." and ".." resolved.
std::string ResolveLink(std::string_view folder, std::string_view link);

// "page.htm#part" as the page and the part's name.
std::pair<std::string_view, std::string_view> SplitFragment(std::string_view link);

class THtmlView {
public:
  THtmlView(TTextMeasurer& measurer, TPictureSizes& pictures);

  // A page and the file it came from (empty for none).
  void Show(std::string_view source, std::string file);
  void SetBase(const TStyleBase& base);

  const TDisplayList& LaidOut(int width);
  const TDocument& Document() const { return document_; }
  const std::string& File() const { return file_; }

private:
  TTextMeasurer& measurer_;
  TPictureSizes& pictures_;
  TStyleBase base_;
  TDocument document_;
  std::string file_;
  std::vector<TStyle> styles_;
  TDisplayList list_;
  std::optional<int> laidOutWidth_;
};

}  // namespace corvane::html
