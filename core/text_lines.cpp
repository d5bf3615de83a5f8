/*
 * Splits text into lines on LF, dropping one CR before it, with views into the input and owning
 * copies built from them.
 */
#include "core/text_lines.h"

namespace corvane {

std::vector<std::string_view> SplitTextLineViews(std::string_view content, std::size_t maxLines) {
  std::vector<std::string_view> lines;
  std::size_t position = 0;
  // Stopping once position reaches the end means a final line end adds no empty line, and empty
  // content gives no lines.
  while (position < content.size() && lines.size() < maxLines) {
    const std::size_t newline = content.find('\n', position);
    const std::size_t stop = newline == std::string_view::npos ? content.size() : newline;
    std::string_view line = content.substr(position, stop - position);
    // Removes at most one CR, and it also does so on a last line that has no LF.
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    position = stop + 1;
  }
  return lines;
}

std::vector<std::string> SplitTextLines(std::string_view content, std::size_t maxLines) {
  const std::vector<std::string_view> views = SplitTextLineViews(content, maxLines);
  return {views.begin(), views.end()};
}

}  // namespace corvane
