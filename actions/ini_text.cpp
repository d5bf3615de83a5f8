/*
 * Finds one key's value in INI text by trimming each line once and tracking whether the current
 * section is the wanted one.
 */
#include "actions/ini_text.h"

#include <optional>

#include "actions/string_text.h"
#include "core/text_lines.h"
#include "core/text_rules.h"

namespace corvane {
namespace {

// Skips a leading UTF-8 byte order mark so it is not read as part of the first line.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The name of a "[name]" line; none for other lines.
std::optional<std::string> SectionName(std::string_view line) {
  if (!line.starts_with('[')) return std::nullopt;
  const std::size_t close = line.find(']');
  // A line without "]" takes the rest of the line as its name: "[Setup" gives "Setup".
  return TrimBlanks(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

std::string_view WithoutEnclosingQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

std::string IniValue(std::string_view content, std::string_view section, std::string_view key) {
  if (content.starts_with(kUtf8Mark)) content.remove_prefix(kUtf8Mark.size());
  const std::string wantedSection = TrimBlanks(section);
  const std::string wantedKey = TrimBlanks(key);
  bool inSection = false;
  bool sectionSeen = false;
  for (const std::string& rawLine : SplitTextLines(content)) {
    const std::string line = TrimBlanks(rawLine);
    if (const std::optional<std::string> name = SectionName(line)) {
      // The first section of the name is the one read; later ones are not.
      if (sectionSeen) return {};
      inSection = EqualIgnoringCase(*name, wantedSection);
      sectionSeen = inSection;
      continue;
    }
    // Lines starting with ';' after trimming are comments.
    if (!inSection || line.starts_with(';')) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || !EqualIgnoringCase(TrimBlanks(line.substr(0, equals)), wantedKey)) {
      continue;
    }
    // Example: the line key =  "a b"  gives a b, cut to at most kIniValueLimit characters.
    return std::string(WithoutEnclosingQuotes(TrimBlanks(line.substr(equals + 1))).substr(0, kIniValueLimit));
  }
  return {};
}

}  // namespace corvane
