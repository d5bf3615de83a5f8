/*
 * Converts between container text and TContainerSections and answers the engine's lookups on the
 * result. Parse reads sections 1 to 16 in a fixed order through TLineReader, which hands out
 * single lines or "$"-closed lists. Serialize writes the same order back with CR LF endings, so a
 * layout change must be made in both. Both throw TContainerError built by Damaged, naming the
 * section by number and name. The constructor then builds two maps of first positions, which
 * Parameter and CommandHeader use in place of scanning sections_.
 */
#include "core/script_container.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/text_rules.h"

namespace corvane {
namespace {

// A line equal to this closes a list; it is compared whole, so " $" or "$ " is an ordinary item.
constexpr std::string_view kListEnd = "$";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kPromptOn = "TRUE";
constexpr std::string_view kPromptOff = "FALSE";
// Disabled compares exactly, so "c" or any other text counts as enabled.
constexpr std::string_view kDisabledMark = "C";

// The function-local static lets At return a reference for an out-of-range index that stays valid
// after the call.
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

std::string SectionLabel(int number, std::string_view name) {
  return "section " + std::to_string(number) + " (" + std::string(name) + ")";
}

// For example, Damaged(10, "media layout", "is missing") gives "The script container is damaged:
// section 10 (media layout) is missing."
TContainerError Damaged(int number, std::string_view name, std::string_view problem) {
  return TContainerError("The script container is damaged: " + SectionLabel(number, name) + " " + std::string(problem) +
                         ".");
}

// Splits container text into lines. The build tool ends lines with CR LF; a
// lone LF is accepted as well, since a container edited on another system may
// carry one. A last line without a line ending still counts, and a CR that
// ends the text is a line ending cut short.
class TLineReader {
public:
  explicit TLineReader(std::string_view text) : text_(text) {}

  // Cuts at each LF and drops at most one CR before it, so "a\r\r\nb" yields "a\r" then "b". Text
  // ending in "a\r\n" gives only "a", since position_ then equals the size and no empty last line
  // follows; empty text gives no lines.
  std::optional<std::string_view> Next() {
    if (position_ >= text_.size()) {
      return std::nullopt;
    }
    const std::size_t newline = text_.find('\n', position_);
    const std::size_t stop = newline == std::string_view::npos ? text_.size() : newline;
    std::string_view line = text_.substr(position_, stop - position_);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    position_ = newline == std::string_view::npos ? text_.size() : newline + 1;
    return line;
  }

  // The closing "$" line is consumed but not returned, and empty lines become empty items. Running
  // out of text before "$" throws.
  std::vector<std::string> List(int number, std::string_view name) {
    std::vector<std::string> items;
    for (;;) {
      const std::optional<std::string_view> line = Next();
      if (!line) {
        throw Damaged(number, name, "ends before its closing \"$\" line");
      }
      if (*line == kListEnd) {
        return items;
      }
      items.emplace_back(*line);
    }
  }

  // An empty line is a valid value here; only the end of the text counts as missing.
  std::string Line(int number, std::string_view name) {
    const std::optional<std::string_view> line = Next();
    if (!line) {
      throw Damaged(number, name, "is missing");
    }
    return std::string(*line);
  }

private:
  std::string_view text_;
  std::size_t position_ = 0;
};

int ParseMediaLayout(std::string_view text) {
  const std::optional<int> value = ParseDecimalInteger(text);
  if (!value) {
    throw Damaged(10, "media layout", "is not a decimal integer: \"" + std::string(text) + "\"");
  }
  return *value;
}

// Parse takes one CR before each LF as part of the line ending, so any line
// survives a round trip except one holding an LF.
void CheckLine(const std::string& line, int number, std::string_view name) {
  if (line.find('\n') != std::string::npos) {
    throw Damaged(number, name, "holds a line break inside a line");
  }
}

void WriteLine(std::string& out, const std::string& line, int number, std::string_view name) {
  CheckLine(line, number, name);
  out += line;
  out += kLineEnd;
}

void WriteList(std::string& out, const std::vector<std::string>& items, int number, std::string_view name) {
  for (const std::string& item : items) {
    if (item == kListEnd) {
      throw Damaged(number, name, "holds an item \"$\", which would end the list");
    }
    WriteLine(out, item, number, name);
  }
  out += kListEnd;
  out += kLineEnd;
}

// First position of each distinct line: what a scan from the top finds first.
std::unordered_map<std::string, std::size_t> FirstPositions(const std::vector<std::string>& lines) {
  std::unordered_map<std::string, std::size_t> first;
  first.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    first.try_emplace(lines[i], i);
  }
  return first;
}

const std::string& At(const std::vector<std::string>& list, std::size_t index) {
  return index < list.size() ? list[index] : EmptyText();
}

}  // namespace

// BuildIndexes runs after the move so that the maps hold positions in sections_; they are built
// only here.
TScriptContainer::TScriptContainer(TContainerSections sections) : sections_(std::move(sections)) { BuildIndexes(); }

TScriptContainer TScriptContainer::Parse(std::string_view bytes) {
  TLineReader reader(bytes);
  TContainerSections s;
  s.commandNames = reader.List(1, "command names");
  s.commandGuids = reader.List(2, "command GUIDs");
  s.parameterBlocks = reader.List(3, "parameter blocks");
  s.disabledMarks = reader.List(4, "disabled marks");
  s.productCode = reader.Line(5, "product code");
  s.title = reader.Line(6, "product title");
  s.pluginCommands = reader.List(7, "plug-in commands");
  s.support.publisher = reader.Line(8, "support information: publisher");
  s.support.contact = reader.Line(8, "support information: contact");
  s.support.helpLink = reader.Line(8, "support information: help link");
  s.support.updateInfoLink = reader.Line(8, "support information: update information link");
  s.support.comments = reader.Line(8, "support information: comments");
  s.mediaFolders = reader.List(9, "media folders");
  s.mediaLayout = ParseMediaLayout(reader.Line(10, "media layout"));
  s.componentSizes = reader.List(11, "component sizes");
  s.revisionCode = reader.Line(12, "revision code");
  s.mediaFileMap = reader.List(13, "media file map");
  // Only the exact text "TRUE" turns the prompt on; "true" or any other line reads as false
  // without an error.
  s.languagePrompt = reader.Line(14, "language prompt") == kPromptOn;
  s.defaultLanguage = reader.Line(15, "default language");
  s.headerTable = reader.List(16, "command headers");
  return TScriptContainer(std::move(s));
}

std::string TScriptContainer::Serialize() const {
  const TContainerSections& s = sections_;
  std::string out;
  WriteList(out, s.commandNames, 1, "command names");
  WriteList(out, s.commandGuids, 2, "command GUIDs");
  WriteList(out, s.parameterBlocks, 3, "parameter blocks");
  WriteList(out, s.disabledMarks, 4, "disabled marks");
  WriteLine(out, s.productCode, 5, "product code");
  WriteLine(out, s.title, 6, "product title");
  WriteList(out, s.pluginCommands, 7, "plug-in commands");
  // Pointers let one loop write the five support lines in Parse's order without copying them.
  for (const std::string* line : {&s.support.publisher, &s.support.contact, &s.support.helpLink,
                                  &s.support.updateInfoLink, &s.support.comments}) {
    WriteLine(out, *line, 8, "support information");
  }
  WriteList(out, s.mediaFolders, 9, "media folders");
  WriteLine(out, std::to_string(s.mediaLayout), 10, "media layout");
  WriteList(out, s.componentSizes, 11, "component sizes");
  WriteLine(out, s.revisionCode, 12, "revision code");
  WriteList(out, s.mediaFileMap, 13, "media file map");
  WriteLine(out, std::string(s.languagePrompt ? kPromptOn : kPromptOff), 14, "language prompt");
  WriteLine(out, s.defaultLanguage, 15, "default language");
  WriteList(out, s.headerTable, 16, "command headers");
  return out;
}

const std::string& TScriptContainer::Name(std::size_t index) const { return At(sections_.commandNames, index); }

const std::string& TScriptContainer::Guid(std::size_t index) const { return At(sections_.commandGuids, index); }

bool TScriptContainer::Disabled(std::size_t index) const { return At(sections_.disabledMarks, index) == kDisabledMark; }

const std::string& TScriptContainer::MediaFolder(std::size_t index) const { return At(sections_.mediaFolders, index); }

std::string TScriptContainer::Parameter(std::string_view guid, std::size_t n) const {
  // An empty key would match the first empty parameter line of some other
  // block; no command owns a block under an empty GUID.
  if (guid.empty()) {
    return {};
  }
  // With blocks {"{A}", "p1", "p2", "{B}"}, "{A}" maps to 0 and remaining is 4, so n = 2 gives
  // "p2", n = 3 gives "{B}" and n = 4 gives empty. A stored position is always below the size, so
  // remaining is at least 1.
  const auto found = firstGuidLine_.find(std::string(guid));
  if (found == firstGuidLine_.end()) {
    return {};
  }
  const std::vector<std::string>& lines = sections_.parameterBlocks;
  const std::size_t remaining = lines.size() - found->second;
  return n < remaining ? lines[found->second + n] : std::string();
}

std::string TScriptContainer::CommandHeader(std::size_t index) const {
  // Decimal text has no letter case, so an exact match is the same as the
  // case-insensitive one. A match on the first line has no header before it.
  const auto found = headerLineForIndex_.find(std::to_string(index));
  // With the table {"Setup", "0", "Finish", "1"}, index 1 finds "1" at position 3 and returns
  // "Finish". Only the first position of each line is kept, so a "1" at position 0 gives empty
  // even if another follows.
  if (found == headerLineForIndex_.end() || found->second == 0) {
    return {};
  }
  return sections_.headerTable[found->second - 1];
}

bool TScriptContainer::IsPluginCommand(std::string_view name) const {
  // A linear scan that stops at the first case-insensitive match; an empty list gives false.
  return std::ranges::any_of(sections_.pluginCommands,
                             [&](const std::string& plugin) { return EqualIgnoringCase(plugin, name); });
}

void TScriptContainer::BuildIndexes() {
  firstGuidLine_ = FirstPositions(sections_.parameterBlocks);
  headerLineForIndex_ = FirstPositions(sections_.headerTable);
}

}  // namespace corvane
