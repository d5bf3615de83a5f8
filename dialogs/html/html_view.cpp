/*
 * Turns a page's links into Windows file names, and keeps a shown page's parsed document, its
 * styles and its layout in step. Show and SetBase resolve the styles again and forget the laid-out
 * width, so the next LaidOut call lays the page out afresh. LaidOut keeps its list while the width
 * stays the same.
 */
#include "dialogs/html/html_view.h"

#include <algorithm>

#include "core/path_text.h"
#include "core/text_rules.h"
#include "dialogs/html/html_parser.h"

namespace corvane::html {
namespace {

// Decodes %XX escapes, so "%20" becomes a space. A '%' without two hex digits after it is copied
// as it stands.
std::string Unescaped(std::string_view text) {
  std::string plain;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 2 < text.size() && HexDigitValue(text[at + 1]) >= 0 &&
        HexDigitValue(text[at + 2]) >= 0) {
      plain += static_cast<char>(HexDigitValue(text[at + 1]) * 16 + HexDigitValue(text[at + 2]));
      at += 2;
    } else {
      plain += text[at];
    }
  }
  return plain;
}

bool StartsIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && EqualIgnoringCase(text.substr(0, start.size()), start);
}

// "C:\a\.\b\..\c" as "C:\a\c"; a ".." above the root stays at the root.
std::string Normalised(std::string_view path) {
  // A leading "\\" marks a network share. Stepping past it keeps the empty parts between those two
  // backslashes from being dropped.
  const bool share = path.starts_with("\\\\");
  std::vector<std::string_view> parts;
  std::size_t at = share ? 2 : 0;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('\\', at), path.size());
    const std::string_view part = path.substr(at, end - at);
    if (part == "..") {
      // The first part (a drive or server) is never popped, so "C:\.." stays "C:".
      if (parts.size() > 1) parts.pop_back();
    } else if (part != "." && !(part.empty() && end < path.size())) {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string joined = share ? "\\\\" : "";
  for (std::size_t i = 0; i < parts.size(); ++i)
    joined.append(i == 0 ? "" : "\\").append(parts[i]);
  return joined;
}

}  // namespace

std::string ResolveLink(std::string_view folder, std::string_view link) {
  if (StartsIgnoringCase(link, "file:///"))
    link.remove_prefix(8);
  else if (StartsIgnoringCase(link, "file://"))
    link.remove_prefix(7);
  else if (StartsIgnoringCase(link, "file:"))
    link.remove_prefix(5);
  std::string path = Unescaped(link);
  std::replace(path.begin(), path.end(), '/', '\\');
  std::replace(path.begin(), path.end(), '|', ':');
  // A drive letter or a share is already absolute. A single leading backslash takes only the
  // folder's drive.
  if (path.size() >= 2 && path[1] == ':') return Normalised(path);
  if (path.starts_with("\\\\")) return Normalised(path);
  if (path.starts_with('\\')) return Normalised(std::string(DrivePart(folder)) + path);
  // Relative: folder "C:\docs" with "../a.htm" gives "C:\docs\..\a.htm", normalised to "C:\a.htm".
  return Normalised(WithTrailingBackslash(folder) + path);
}

std::pair<std::string_view, std::string_view> SplitFragment(std::string_view link) {
  // Only the first '#' splits. Both halves are views into `link`, so they must not outlive it.
  const std::size_t hash = link.find('#');
  if (hash == std::string_view::npos) return {link, {}};
  return {link.substr(0, hash), link.substr(hash + 1)};
}

THtmlView::THtmlView(TTextMeasurer& measurer, TPictureSizes& pictures)
    : measurer_(measurer), pictures_(pictures), document_(ParseHtml("")) {}

void THtmlView::Show(std::string_view source, std::string file) {
  document_ = ParseHtml(source);
  file_ = std::move(file);
  styles_ = ResolveStyles(document_, base_);
  laidOutWidth_.reset();
}

void THtmlView::SetBase(const TStyleBase& base) {
  base_ = base;
  styles_ = ResolveStyles(document_, base_);
  laidOutWidth_.reset();
}

const TDisplayList& THtmlView::LaidOut(int width) {
  // A new layout is made only for a new width, or after Show or SetBase cleared laidOutWidth_.
  if (laidOutWidth_ != width) {
    list_ = LayOut(document_, styles_, width, measurer_, pictures_);
    laidOutWidth_ = width;
  }
  return list_;
}

}  // namespace corvane::html
