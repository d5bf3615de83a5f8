/*
 * Compiles the line-based script source into container sections plus the source line of each
 * command. TSourceCompiler splits the text into lines with their indentation. ReadEntry consumes
 * top-level keys one after another, storing single-line values and lists straight into sections_,
 * parsing "script:" lines into TSourceCommand records and noting each key's line in keyLines_.
 * Only after every entry is read does BuildCommandSections check the combinations of keys and turn
 * the commands into parallel section lists, GUIDs, parameter blocks and the header table;
 * FillDefaults then supplies codes and the language left unset. The first problem throws
 * TSourceError with file and line.
 */
#include "tools/corvane-script/source_compiler.h"

#include "core/text_lines.h"
#include "core/text_rules.h"
#include "tools/corvane-script/source_format.h"
#include "tools/corvane-script/stable_guid.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace corvane::authoring {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kDefaultLanguage = "English";

struct TSourceLine {
  std::size_t number = 0;  // 1-based
  std::size_t indent = 0;  // leading spaces and tabs
  std::string_view content;

  // content is already stripped of its indent, so a comment line is skippable at any indentation.
  bool Skippable() const { return TrimBlanks(content).empty() || content.front() == kComment; }
};

std::vector<TSourceLine> SplitLines(std::string_view text) {
  // A leading UTF-8 byte order mark is dropped, so it cannot become part of the first key.
  if (text.starts_with(kUtf8Bom)) {
    text.remove_prefix(kUtf8Bom.size());
  }
  std::vector<TSourceLine> lines;
  for (const std::string_view line : SplitTextLineViews(text)) {
    // An all-blank line has no non-blank position (npos), so min() turns its indent into the line
    // length and leaves empty content.
    const std::size_t indent = std::min(line.find_first_not_of(" \t"), line.size());
    lines.push_back({lines.size() + 1, indent, line.substr(indent)});
  }
  return lines;
}

std::string BaseName(std::string_view path) {
  // Either slash separates folders, and only the last part is kept: "work\\setup.src" gives
  // "setup.src". The generated GUIDs depend on this name, not on the folder.
  const std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Keys and attribute names are lowercase letters and hyphens only, so "Title:" is not a key.
bool IsKeyChar(char c) { return (c >= 'a' && c <= 'z') || c == '-'; }

struct TSourceCommand {
  std::size_t line = 0;
  std::string name;
  // Unset until AssignGuids fills it with a generated GUID.
  std::optional<std::string> guid;
  // Holds either kDisabledMark from "disabled" or the text of mark=.
  std::string mark;
  std::string media;
  std::optional<std::string> header;
  bool emptyBlock = false;
  std::vector<std::string> parameters;
  std::vector<std::size_t> parameterLines;

  // A command with "empty-block" and no parameter lines still owns a block, consisting of its GUID
  // line alone.
  bool HasBlock() const { return emptyBlock || !parameters.empty(); }
};

struct TBlockOrderEntry {
  std::size_t line;
  std::string guid;
};

class TSourceCompiler {
public:
  TSourceCompiler(std::string_view text, std::string_view fileName)
      : text_(text), fileName_(fileName), seedName_(BaseName(fileName)), lines_(SplitLines(text)) {}

  TCompiledSource Compile() {
    // ReadEntry returns the index of the next unread line, so a list key consumes its whole
    // indented block in one step.
    for (std::size_t i = 0; i < lines_.size();) {
      i = ReadEntry(i);
    }
    BuildCommandSections();
    FillDefaults();
    // commandLines comes from the "command-names:" items, unless "script:" was used, in which case
    // it comes from the command lines.
    std::vector<std::size_t> commandLines = std::move(verbatimNameLines_);
    if (KeyLine(kScriptKey)) {
      commandLines.clear();
      for (const TSourceCommand& command : commands_) {
        commandLines.push_back(command.line);
      }
    }
    // Pads with 0 (unknown line) or trims, so the checker gets one entry per command.
    commandLines.resize(sections_.commandNames.size());
    return {std::move(sections_), std::move(commandLines)};
  }

private:
  [[noreturn]] void Fail(std::size_t line, const std::string& message) const {
    throw TSourceError(fileName_, line, message);
  }

  std::string Quoted(std::string_view text) const { return "\"" + std::string(text) + "\""; }

  // A value runs to the end of the line, trailing blanks dropped, unless it
  // is written between "|" marks.
  std::string Value(std::size_t line, std::string_view text) const {
    // Leading blanks are skipped; only the undelimited form has its trailing blanks trimmed here.
    text = text.substr(std::min(text.size(), text.find_first_not_of(" \t")));
    if (text.empty() || text.front() != kDelimiter) {
      return std::string(TrimTrailingBlanks(text));
    }
    std::size_t pos = 0;
    std::optional<std::string> value = ReadDelimited(text, pos);
    if (!value) {
      Fail(line, "the text after \"|\" has no closing \"|\"");
    }
    // After the closing "|", only blanks may follow.
    if (!TrimBlanks(text.substr(pos)).empty()) {
      Fail(line, "unexpected text after the closing \"|\" (a \"|\" inside is written \"||\")");
    }
    return std::move(*value);
  }

  // A line of a container list cannot be "$", which ends the list.
  std::string ListValue(std::size_t line, std::string text) const {
    // Applied to every list item, parameter line, command name and attribute value, since the
    // container's own lists end at a "$" line.
    if (text == "$") {
      Fail(line, "\"$\" cannot be stored: a line \"$\" ends a list of the container");
    }
    return text;
  }

  // One top-level entry: "key: value", or "key:" and the indented lines below.
  std::size_t ReadEntry(std::size_t i) {
    const TSourceLine& line = lines_[i];
    if (line.Skippable()) {
      return i + 1;
    }
    // An indented line reaching here was not consumed by a list block, so it has no key above it.
    if (line.indent > 0) {
      Fail(line.number, "indented line outside a list (lists start with a key such as \"plugins:\")");
    }
    const std::size_t colon = line.content.find(':');
    const std::string_view key = line.content.substr(0, colon);
    // The key is everything before the first colon, so a value may itself contain colons.
    if (colon == std::string_view::npos || key.empty() || !std::ranges::all_of(key, IsKeyChar)) {
      Fail(line.number, "expected a key such as \"title:\" or \"script:\", found " + Quoted(line.content));
    }
    // Every key is recorded, including single-line ones, so a key may appear only once in the
    // file.
    const auto [seen, added] = keyLines_.try_emplace(std::string(key), line.number);
    if (!added) {
      Fail(line.number,
           Quoted(std::string(key) + ":") + " is given twice (first on line " + std::to_string(seen->second) + ")");
    }
    const std::string_view rest = line.content.substr(colon + 1);
    // Single-line keys are tried first; list keys, "script:" and "block-order:" all take their
    // items on the lines below.
    if (ReadSingleLineKey(line.number, key, rest)) {
      return i + 1;
    }
    const TListKey* list = FindListKey(key);
    if (!list && key != kScriptKey && key != kBlockOrderKey) {
      Fail(line.number, "unknown key " + Quoted(key));
    }
    if (!TrimBlanks(rest).empty()) {
      Fail(line.number, Quoted(std::string(key) + ":") + " takes its items on the indented lines below it");
    }
    const std::size_t end = BlockEnd(i + 1);
    if (key == kScriptKey) {
      ReadScript(i + 1, end);
    } else if (key == kBlockOrderKey) {
      for (std::size_t j = i + 1; j < end; ++j) {
        if (!lines_[j].Skippable()) {
          blockOrder_.push_back({lines_[j].number, Value(lines_[j].number, lines_[j].content)});
        }
      }
    } else {
      std::vector<std::string>& items = list->field(sections_);
      for (std::size_t j = i + 1; j < end; ++j) {
        if (!lines_[j].Skippable()) {
          items.push_back(ListValue(lines_[j].number, Value(lines_[j].number, lines_[j].content)));
          // Records item lines only for command names, because those are the lines diagnostics
          // point to when "script:" is absent.
          if (key == kCommandNamesKey) {
            verbatimNameLines_.push_back(lines_[j].number);
          }
        }
      }
    }
    return end;
  }

  // The indented and skippable lines that follow a list key.
  std::size_t BlockEnd(std::size_t i) const {
    // Skippable lines count as part of the block, so blank lines and comment lines at column 0 do
    // not end a list; the first unindented content line does.
    while (i < lines_.size() && (lines_[i].Skippable() || lines_[i].indent > 0)) {
      ++i;
    }
    return i;
  }

  bool ReadSingleLineKey(std::size_t line, std::string_view key, std::string_view rest) {
    const auto& textKeys = TextKeys();
    if (const auto text = std::ranges::find(textKeys, key, &TTextKey::key); text != textKeys.end()) {
      text->field(sections_) = Value(line, rest);
      return true;
    }
    if (key == kMediaLayoutKey) {
      const std::string value = Value(line, rest);
      // media-layout must be a decimal integer; anything ParseDecimalInteger rejects fails with
      // the text found.
      const std::optional<int> layout = ParseDecimalInteger(value);
      if (!layout) {
        Fail(line, "media-layout must be a decimal integer, found " + Quoted(value));
      }
      sections_.mediaLayout = *layout;
      return true;
    }
    if (key == kLanguagePromptKey) {
      const std::string value = Value(line, rest);
      // Case matters: "true" is refused.
      if (value != "TRUE" && value != "FALSE") {
        Fail(line, "language-prompt must be TRUE or FALSE, found " + Quoted(value));
      }
      sections_.languagePrompt = value == "TRUE";
      return true;
    }
    return false;
  }

  // Command lines share one indentation; deeper lines are the parameter
  // lines of the command above them.
  void ReadScript(std::size_t begin, std::size_t end) {
    // 0 works as the "not yet set" value because every content line inside the block is indented;
    // the first content line fixes the command indent.
    std::size_t commandIndent = 0;
    for (std::size_t i = begin; i < end; ++i) {
      const TSourceLine& line = lines_[i];
      if (line.Skippable()) {
        continue;
      }
      if (commandIndent == 0) {
        commandIndent = line.indent;
      }
      if (line.indent == commandIndent) {
        commands_.push_back(ParseCommand(line));
      } else if (line.indent > commandIndent) {
        // The first content line is always a command, so commands_ is never empty when a deeper
        // line arrives.
        commands_.back().parameters.push_back(ListValue(line.number, Value(line.number, line.content)));
        commands_.back().parameterLines.push_back(line.number);
      } else {
        Fail(line.number, "indented less than the command lines above it");
      }
    }
  }

  TSourceCommand ParseCommand(const TSourceLine& line) const {
    const std::string_view content = line.content;
    TSourceCommand command;
    command.line = line.number;
    std::size_t pos = 0;
    // content is non-empty here, since ReadScript passes only non-skippable lines.
    if (content.front() == kDelimiter) {
      std::optional<std::string> name = ReadDelimited(content, pos);
      if (!name) {
        Fail(line.number, "the command name after \"|\" has no closing \"|\"");
      }
      command.name = ListValue(line.number, std::move(*name));
    } else {
      // An undelimited name runs up to the first "[" or "{", so such a name cannot contain either
      // character; the delimited form can.
      pos = std::min(content.find_first_of("[{"), content.size());
      command.name = ListValue(line.number, std::string(TrimTrailingBlanks(content.substr(0, pos))));
      if (command.name.empty()) {
        Fail(line.number, "a command line starts with the command name");
      }
    }
    pos = SkipBlanks(content, pos);
    // The order is fixed: attributes, if any, come before the GUID.
    if (pos < content.size() && content[pos] == '[') {
      pos = ParseAttributes(line.number, content, pos + 1, command);
    }
    pos = SkipBlanks(content, pos);
    if (pos < content.size() && content[pos] == '{') {
      // The GUID runs to the end of the line, minus trailing blanks, so nothing may follow it.
      const std::string_view guid = TrimTrailingBlanks(content.substr(pos));
      if (!IsUpperCaseGuid(guid)) {
        Fail(line.number, Quoted(guid) +
                              " is not an upper-case braced GUID such as "
                              "{BCE775E9-14F6-44FC-B1F2-BC1D4C313260} (other texts: guid=|...|)");
      }
      if (command.guid) {
        Fail(line.number, "the command has both guid= and a GUID");
      }
      command.guid = std::string(guid);
      pos = content.size();
    }
    if (pos < content.size()) {
      Fail(line.number,
           "unexpected " + Quoted(content.substr(pos)) + "; a command line reads NAME [attributes] {GUID}");
    }
    return command;
  }

  static std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) {
      ++pos;
    }
    return pos;
  }

  // "[key=value flag ...]" from just after "["; returns the position after "]".
  std::size_t ParseAttributes(std::size_t line, std::string_view text, std::size_t pos, TSourceCommand& command) const {
    std::set<std::string, std::less<>> seen;
    for (;;) {
      // Example: "[disabled media=|Disk 1|]" reads the flag disabled, then the key media with the
      // value "Disk 1", then returns just after "]".
      pos = SkipBlanks(text, pos);
      if (pos >= text.size()) {
        Fail(line, "the attributes after \"[\" have no closing \"]\"");
      }
      if (text[pos] == ']') {
        return pos + 1;
      }
      const std::size_t keyStart = pos;
      while (pos < text.size() && IsKeyChar(text[pos])) {
        ++pos;
      }
      const std::string key(text.substr(keyStart, pos - keyStart));
      if (key.empty()) {
        // A character that cannot start a key, such as "=" with no key before it, is reported by
        // itself.
        Fail(line, "unexpected " + Quoted(text.substr(keyStart, 1)) + " in the attributes");
      }
      if (!seen.insert(key).second) {
        Fail(line, "the attribute " + Quoted(key) + " is given twice");
      }
      std::optional<std::string> value;
      // Whether an attribute has a value is decided only by an "=" right after its name;
      // ApplyAttribute then checks that against the kind of attribute.
      if (pos < text.size() && text[pos] == '=') {
        value = ListValue(line, AttributeValue(line, text, ++pos));
      }
      ApplyAttribute(line, key, std::move(value), command);
    }
  }

  std::string AttributeValue(std::size_t line, std::string_view text, std::size_t& pos) const {
    if (pos < text.size() && text[pos] == kDelimiter) {
      std::optional<std::string> value = ReadDelimited(text, pos);
      if (!value) {
        Fail(line, "an attribute value after \"|\" has no closing \"|\"");
      }
      return std::move(*value);
    }
    const std::size_t start = pos;
    // An undelimited value ends at a blank or "]", so "media=]" gives an empty value, which still
    // counts as a value.
    while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != ']') {
      ++pos;
    }
    return std::string(text.substr(start, pos - start));
  }

  void ApplyAttribute(std::size_t line, const std::string& key, std::optional<std::string> value,
                      TSourceCommand& command) const {
    const bool isFlag = key == "disabled" || key == "empty-block";
    const bool isValued = key == "mark" || key == "header" || key == "media" || key == "guid";
    if (!isFlag && !isValued) {
      Fail(line, "unknown attribute " + Quoted(key) + " (known: disabled, header=, media=, guid=, mark=, empty-block)");
    }
    if (isFlag && value) {
      Fail(line, "the attribute " + Quoted(key) + " takes no value");
    }
    if (isValued && !value) {
      Fail(line, "the attribute " + Quoted(key) + " needs a value: " + key + "=...");
    }
    // Both attributes fill the mark field, so whichever comes second fails.
    if ((key == "disabled" || key == "mark") && !command.mark.empty()) {
      Fail(line, "\"disabled\" and \"mark=\" cannot be combined");
    }
    if (key == "disabled") {
      command.mark = kDisabledMark;
    } else if (key == "empty-block") {
      command.emptyBlock = true;
    } else if (key == "mark") {
      command.mark = std::move(*value);
    } else if (key == "header") {
      command.header = std::move(*value);
    } else if (key == "media") {
      command.media = std::move(*value);
    } else {
      command.guid = std::move(*value);
    }
  }

  std::optional<std::size_t> KeyLine(std::string_view key) const {
    const auto found = keyLines_.find(std::string(key));
    return found == keyLines_.end() ? std::nullopt : std::optional(found->second);
  }

  std::string KeyAt(std::string_view key) const {
    // Callers use this only for keys known to be present, since the line number is dereferenced.
    return Quoted(std::string(key) + ":") + " (line " + std::to_string(*KeyLine(key)) + ")";
  }

  void BuildCommandSections() {
    const std::optional<std::size_t> script = KeyLine(kScriptKey);
    // These checks read keyLines_, so they hold no matter where the keys sit in the file relative
    // to "script:".
    for (std::string_view raw : {kCommandNamesKey, kCommandGuidsKey, kDisabledMarksKey, kMediaFoldersKey}) {
      if (script && KeyLine(raw)) {
        Fail(*KeyLine(raw),
             Quoted(std::string(raw) + ":") + " gives a command list verbatim and cannot be used with \"script:\"");
      }
    }
    if (!blockOrder_.empty() && (!script || KeyLine(kParameterBlocksKey))) {
      Fail(*KeyLine(kBlockOrderKey), "\"block-order:\" orders the parameter lines of the commands under \"script:\"");
    }
    // Without "script:", the verbatim lists already filled sections_ during ReadEntry, and nothing
    // is left to build.
    if (!script) {
      return;
    }
    AssignGuids();
    // The four lists stay parallel: entry i of each belongs to command i.
    for (const TSourceCommand& command : commands_) {
      sections_.commandNames.push_back(command.name);
      sections_.commandGuids.push_back(*command.guid);
      sections_.disabledMarks.push_back(command.mark);
      sections_.mediaFolders.push_back(command.media);
    }
    BuildParameterBlocks();
    BuildHeaderTable();
  }

  void AssignGuids() {
    std::map<std::string, std::size_t> used;
    for (std::size_t index = 0; index < commands_.size(); ++index) {
      TSourceCommand& command = commands_[index];
      if (!command.guid) {
        // The generated GUID depends on the file's base name, the command's position, its name and
        // its parameters, so the same source always yields the same GUID, and changing any of
        // these changes it.
        std::vector<std::string> parts = {seedName_, "command", std::to_string(index), command.name};
        parts.insert(parts.end(), command.parameters.begin(), command.parameters.end());
        command.guid = StableGuid(parts);
      }
      // Explicit and generated GUIDs are checked together; a clash names the earlier command's
      // line.
      const auto [other, added] = used.try_emplace(*command.guid, command.line);
      if (!added) {
        Fail(command.line,
             "the GUID " + *command.guid + " is already used by the command on line " + std::to_string(other->second));
      }
    }
  }

  void BuildParameterBlocks() {
    const bool raw = KeyLine(kParameterBlocksKey).has_value();
    std::vector<const TSourceCommand*> owners;
    for (const TSourceCommand& command : commands_) {
      if (command.emptyBlock && !command.parameters.empty()) {
        Fail(command.line, "\"empty-block\" on a command that has parameter lines");
      }
      if (raw && command.HasBlock()) {
        Fail(command.line, "parameter lines cannot be combined with " + KeyAt(kParameterBlocksKey));
      }
      if (command.HasBlock()) {
        owners.push_back(&command);
      }
    }
    // Without "block-order:", blocks follow command order.
    if (!blockOrder_.empty()) {
      owners = OrderedOwners(owners);
    }
    // The engine finds a block at the first line equal to its GUID.
    std::map<std::string, std::size_t, std::less<>> notYetStarted;
    // Holds the GUID of every command whose block has not been emitted yet, including commands
    // without a block, which are never removed.
    for (const TSourceCommand& command : commands_) {
      notYetStarted.emplace(*command.guid, command.line);
    }
    for (const TSourceCommand* owner : owners) {
      // A command's own GUID is removed before its lines are checked, since its block starts at
      // the GUID line above them. Example: with commands A then B, a parameter line of A equal to
      // B's GUID fails, while a line of B equal to A's GUID passes.
      notYetStarted.erase(*owner->guid);
      for (std::size_t k = 0; k < owner->parameters.size(); ++k) {
        if (const auto shadowed = notYetStarted.find(owner->parameters[k]); shadowed != notYetStarted.end()) {
          Fail(owner->parameterLines[k], "this line is the GUID of the command on line " +
                                             std::to_string(shadowed->second) +
                                             ", whose parameters the engine would then read from here");
        }
      }
      // Each block is the owner's GUID line followed by its parameter lines; an empty block is the
      // GUID line alone.
      sections_.parameterBlocks.push_back(*owner->guid);
      sections_.parameterBlocks.insert(sections_.parameterBlocks.end(), owner->parameters.begin(),
                                       owner->parameters.end());
    }
  }

  std::vector<const TSourceCommand*> OrderedOwners(const std::vector<const TSourceCommand*>& owners) const {
    std::map<std::string, const TSourceCommand*, std::less<>> byGuid;
    for (const TSourceCommand* owner : owners) {
      byGuid.emplace(*owner->guid, owner);
    }
    std::vector<const TSourceCommand*> ordered;
    for (const TBlockOrderEntry& entry : blockOrder_) {
      const auto found = byGuid.find(entry.guid);
      if (found == byGuid.end()) {
        // The entry is erased once matched, so a GUID listed twice fails here too.
        Fail(entry.line, Quoted(entry.guid) +
                             " is not the GUID of a command with parameter lines, "
                             "or is listed twice");
      }
      ordered.push_back(found->second);
      byGuid.erase(found);
    }
    // byGuid is sorted by GUID text, so the command reported is the unlisted one with the smallest
    // GUID, not the first in the file.
    if (!byGuid.empty()) {
      Fail(*KeyLine(kBlockOrderKey), "\"block-order:\" does not list the command on line " +
                                         std::to_string(byGuid.begin()->second->line) + " (" + byGuid.begin()->first +
                                         ")");
    }
    return ordered;
  }

  void BuildHeaderTable() {
    const bool raw = KeyLine(kCommandHeadersKey).has_value();
    for (std::size_t index = 0; index < commands_.size(); ++index) {
      const TSourceCommand& command = commands_[index];
      if (!command.header) {
        continue;
      }
      if (raw) {
        Fail(command.line, "header= cannot be combined with " + KeyAt(kCommandHeadersKey));
      }
      // Entries come in pairs, the header text and then the decimal command index: header= on the
      // third command adds its text and "2".
      sections_.headerTable.push_back(*command.header);
      sections_.headerTable.push_back(std::to_string(index));
    }
  }

  void FillDefaults() {
    if (!KeyLine("product-code")) {
      // The product code depends on the file's base name and title, so it stays the same across
      // edits that keep both unchanged.
      sections_.productCode = StableGuid({seedName_, "product-code", sections_.title});
    }
    if (!KeyLine("revision-code")) {
      // The revision code hashes the whole source text, so any edit, even to a comment, changes
      // it.
      sections_.revisionCode = StableGuid({seedName_, "revision-code", std::string(text_)});
    }
    if (!KeyLine("default-language")) {
      sections_.defaultLanguage = kDefaultLanguage;
    }
  }

  // lines_ views into this text, so the caller's text must outlive the compiler;
  // CompileSourceWithLines keeps both within one call.
  std::string_view text_;
  std::string fileName_;
  std::string seedName_;
  std::vector<TSourceLine> lines_;
  std::map<std::string, std::size_t> keyLines_;  // key -> line it is given on
  TContainerSections sections_;
  std::vector<TSourceCommand> commands_;
  std::vector<TBlockOrderEntry> blockOrder_;
  std::vector<std::size_t> verbatimNameLines_;  // the lines of "command-names:" items
};

}  // namespace

std::string LocatedMessage(const std::string& fileName, std::size_t line, const std::string& message) {
  return line == 0 ? fileName + ": " + message : fileName + ":" + std::to_string(line) + ": " + message;
}

TSourceError::TSourceError(const std::string& fileName, std::size_t line, const std::string& message)
    : std::runtime_error(LocatedMessage(fileName, line, message)), line_(line), message_(message) {}

TCompiledSource CompileSourceWithLines(std::string_view text, std::string_view fileName) {
  return TSourceCompiler(text, fileName).Compile();
}

TContainerSections CompileSource(std::string_view text, std::string_view fileName) {
  // Drops the command lines for callers that need only the sections.
  return CompileSourceWithLines(text, fileName).sections;
}

}  // namespace corvane::authoring
