/*
 * Turns container sections back into source that the compiler reads into the same sections.
 * TSourceWriter copies the sections, and its constructor decides whether the command lists can go
 * into a script body. If they can, it cuts the parameter lines into one block per command and the
 * header table into one header per command, setting a raw flag when either cannot be expressed
 * that way. Write then emits the single-line keys, then the lists that must stay verbatim (chosen
 * by those flags), then the script body, and then the block order when blocks are stored out of
 * script order. The splitting has to come first, because WritesVerbatim and CommandLine read its
 * results.
 */
#include "tools/corvane-script/source_writer.h"

#include "tools/corvane-script/source_format.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace corvane::authoring {
namespace {

constexpr std::string_view kCommandIndent = "  ";
// Parameter lines sit deeper than command lines, which keeps the two kinds apart in the body.
constexpr std::string_view kParameterIndent = "    ";
constexpr std::string_view kListIndent = "  ";

// The empty text has no outer blank; ValueText handles it separately.
bool HasOuterBlank(std::string_view text) { return !text.empty() && (IsBlank(text.front()) || IsBlank(text.back())); }

// A value line: raw unless the reader would trim it, skip it or take it as
// delimited.
std::string ValueText(std::string_view text) {
  // Example: "FALSE|" stays raw, since only a leading "|" marks delimited text, while " x" becomes
  // "| x|" so its leading blank is not trimmed away.
  if (text.empty() || text.front() == kDelimiter || text.front() == kComment || HasOuterBlank(text)) {
    return Delimited(text);
  }
  return std::string(text);
}

std::string NameText(std::string_view name) {
  // On a command line a "[" or "{" could be taken as the start of the attribute list or of the
  // trailing GUID, so such names are always delimited.
  if (name.find_first_of("[{") != std::string_view::npos) {
    return Delimited(name);
  }
  return ValueText(name);
}

std::string AttributeText(std::string_view key, std::string_view value) {
  // Blanks separate attributes and "]" ends their list, so a value holding either is delimited;
  // "OFFLINE\" has neither and stays raw as media=OFFLINE\.
  const bool raw = !value.empty() && value.front() != kDelimiter && value.find(']') == std::string_view::npos &&
                   std::ranges::none_of(value, IsBlank);
  return std::string(key) + "=" + (raw ? std::string(value) : Delimited(value));
}

// The decimal text of an index, and nothing else, names that index.
std::optional<std::size_t> CanonicalIndex(const std::string& text) {
  std::size_t index = 0;
  for (char c : text) {
    // The bound is tested before each step, so the value never passes about ten digits and cannot
    // overflow.
    if (c < '0' || c > '9' || index > 100'000'000) {
      return std::nullopt;
    }
    index = index * 10 + static_cast<std::size_t>(c - '0');
  }
  // Comparing with the printed value refuses leading zeros: "01" parses to 1, whose text "1"
  // differs, so it names no index; the empty text is refused too.
  if (text.empty() || std::to_string(index) != text) {
    return std::nullopt;
  }
  return index;
}

struct TCommandBlock {
  bool present = false;
  std::vector<std::string> parameters;
};

class TSourceWriter {
public:
  // structured_ is declared after s_, so it is initialised after the copy and the check reads s_.
  explicit TSourceWriter(const TContainerSections& sections) : s_(sections), structured_(HasParallelCommandLists()) {
    if (structured_) {
      SplitParameterBlocks();
      SplitHeaderTable();
    }
  }

  std::string Write() {
    out_ = "# Written by \"corvane-script dump\"; \"corvane-script compile\" makes the same container of it.\n";
    WriteSingleLines();
    for (const TListKey& key : ListKeys()) {
      if (WritesVerbatim(key.key)) {
        WriteList(key);
      }
    }
    if (structured_) {
      WriteScript();
      WriteBlockOrder();
    }
    return std::move(out_);
  }

private:
  bool HasParallelCommandLists() const {
    const std::size_t count = s_.commandNames.size();
    if (s_.commandGuids.size() != count || s_.disabledMarks.size() != count || s_.mediaFolders.size() != count) {
      return false;
    }
    // With two commands on one GUID their parameter blocks could not be told apart, so the whole
    // command part is written verbatim.
    const std::set<std::string> distinct(s_.commandGuids.begin(), s_.commandGuids.end());
    return distinct.size() == count;
  }

  // A command's block starts at the first line equal to its GUID, as the
  // engine's lookup finds it, and runs to the next such start.
  void SplitParameterBlocks() {
    std::map<std::string_view, std::size_t> commandOfGuid;
    for (std::size_t i = 0; i < s_.commandGuids.size(); ++i) {
      commandOfGuid.emplace(s_.commandGuids[i], i);
    }
    std::vector<std::pair<std::size_t, std::size_t>> starts;  // line, command
    const std::vector<std::string>& lines = s_.parameterBlocks;
    for (std::size_t line = 0; line < lines.size(); ++line) {
      const auto found = commandOfGuid.find(lines[line]);
      if (found != commandOfGuid.end()) {
        starts.emplace_back(line, found->second);
        // Erasing the GUID lets only its first equal line start a block; a later equal line stays
        // a parameter of the block it falls in.
        commandOfGuid.erase(found);
      }
    }
    // Lines before the first start belong to no command, so parameter-blocks goes verbatim;
    // blocks_ is then left empty, and every later use tests rawBlocks_ first.
    if (!lines.empty() && (starts.empty() || starts.front().first != 0)) {
      rawBlocks_ = true;
      return;
    }
    blocks_.resize(s_.commandNames.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
      // Example: lines {G1, a, b, G0, c} with GUIDs {G0, G1} give starts (0, 1) and (3, 0);
      // command 1 gets {a, b}, command 0 gets {c}, and blockOrder_ becomes {1, 0}.
      const std::size_t end = k + 1 < starts.size() ? starts[k + 1].first : lines.size();
      TCommandBlock& block = blocks_[starts[k].second];
      block.present = true;
      block.parameters.assign(lines.begin() + static_cast<std::ptrdiff_t>(starts[k].first + 1),
                              lines.begin() + static_cast<std::ptrdiff_t>(end));
      blockOrder_.push_back(starts[k].second);
    }
    // Commands without a block are absent from blockOrder_, so gaps alone do not force a
    // block-order list; only a stored order unlike script order does.
    if (!std::ranges::is_sorted(blockOrder_)) {
      writeBlockOrder_ = true;
    }
  }

  // Expressible as header= only when the pairs name commands in script order.
  void SplitHeaderTable() {
    const std::vector<std::string>& table = s_.headerTable;
    // Example: the table {"H0", "1"} gives headers_[1] = "H0", written as header=H0 on the second
    // command.
    headers_.resize(s_.commandNames.size());
    if (table.size() % 2 != 0) {
      rawHeaders_ = true;
      return;
    }
    std::optional<std::size_t> previous;
    for (std::size_t k = 0; k < table.size(); k += 2) {
      const std::optional<std::size_t> index = CanonicalIndex(table[k + 1]);
      // An index out of range, or not above the previous one (a repeat included), could not be
      // rebuilt from per-command headers in script order, so the table goes verbatim.
      if (!index || *index >= headers_.size() || (previous && *index <= *previous)) {
        rawHeaders_ = true;
        return;
      }
      headers_[*index] = table[k];
      previous = index;
    }
  }

  bool WritesVerbatim(std::string_view key) const {
    if (key == kParameterBlocksKey) {
      return !structured_ || rawBlocks_;
    }
    if (key == kCommandHeadersKey) {
      return !structured_ || rawHeaders_;
    }
    if (key == kCommandNamesKey || key == kCommandGuidsKey || key == kDisabledMarksKey || key == kMediaFoldersKey) {
      return !structured_;
    }
    // Lists with no place in the script body, such as plugins, component sizes and media files,
    // are always written verbatim.
    return true;
  }

  void WriteSingleLines() {
    for (const TTextKey& key : TextKeys()) {
      const std::string& value = key.field(s_);
      // An empty value leaves nothing after the colon, not an empty delimited text.
      out_ += std::string(key.key) + ":" + (value.empty() ? "" : " " + ValueText(value)) + "\n";
    }
    out_ += std::string(kMediaLayoutKey) + ": " + std::to_string(s_.mediaLayout) + "\n";
    out_ += std::string(kLanguagePromptKey) + ": " + (s_.languagePrompt ? "TRUE" : "FALSE") + "\n";
  }

  void WriteList(const TListKey& key) {
    const std::vector<std::string>& items = key.field(s_);
    // An empty list is left out entirely, key included.
    if (items.empty()) {
      return;
    }
    out_ += "\n" + std::string(key.key) + ":\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
      // With pairs, a blank line comes before items 2, 4 and so on; with triples, before items 3,
      // 6 and so on.
      if (key.group > 1 && i > 0 && i % key.group == 0) {
        out_ += "\n";  // pairs and triples set apart
      }
      out_ += std::string(kListIndent) + ValueText(items[i]) + "\n";
    }
  }

  void WriteScript() {
    out_ += "\n" + std::string(kScriptKey) + ":\n";
    for (std::size_t i = 0; i < s_.commandNames.size(); ++i) {
      out_ += std::string(kCommandIndent) + CommandLine(i) + "\n";
      // With raw blocks the parameter lines already stand in the verbatim parameter-blocks list,
      // so none go under the commands.
      if (!rawBlocks_) {
        for (const std::string& parameter : blocks_[i].parameters) {
          out_ += std::string(kParameterIndent) + ValueText(parameter) + "\n";
        }
      }
    }
  }

  std::string CommandLine(std::size_t i) const {
    std::vector<std::string> attributes;
    const std::string& mark = s_.disabledMarks[i];
    // Only the exact mark "C" becomes disabled; any other non-empty mark is kept as mark= so the
    // same text comes back.
    if (mark == kDisabledMark) {
      attributes.emplace_back("disabled");
    } else if (!mark.empty()) {
      attributes.push_back(AttributeText("mark", mark));
    }
    if (!rawHeaders_ && headers_[i]) {
      attributes.push_back(AttributeText("header", *headers_[i]));
    }
    if (!s_.mediaFolders[i].empty()) {
      attributes.push_back(AttributeText("media", s_.mediaFolders[i]));
    }
    const std::string& guid = s_.commandGuids[i];
    // A GUID not in the bare upper-case shape goes into a guid= attribute instead of after the
    // brackets.
    if (!IsUpperCaseGuid(guid)) {
      attributes.push_back(AttributeText("guid", guid));
    }
    // empty-block separates a command whose GUID line stands among the blocks with nothing after
    // it from a command with no block at all; neither has parameter lines to show the difference.
    if (!rawBlocks_ && blocks_[i].present && blocks_[i].parameters.empty()) {
      attributes.emplace_back("empty-block");
    }
    std::string line = NameText(s_.commandNames[i]);
    if (!attributes.empty()) {
      line += " [";
      for (std::size_t k = 0; k < attributes.size(); ++k) {
        line += (k > 0 ? " " : "") + attributes[k];
      }
      line += "]";
    }
    if (IsUpperCaseGuid(guid)) {
      line += " " + guid;
    }
    return line;
  }

  void WriteBlockOrder() {
    if (!writeBlockOrder_) {
      return;
    }
    out_ += "\n# The parameter blocks are stored in this order, not in script order.\n";
    out_ += std::string(kBlockOrderKey) + ":\n";
    // The GUIDs of the commands that have blocks, in the order their blocks are stored.
    for (std::size_t command : blockOrder_) {
      out_ += std::string(kListIndent) + ValueText(s_.commandGuids[command]) + "\n";
    }
  }

  TContainerSections s_;  // a copy: the section accessors are not const
  bool structured_;
  // Set while splitting in the constructor; each raw flag sends its section to verbatim output and
  // keeps that data out of the script body.
  bool rawBlocks_ = false;
  bool rawHeaders_ = false;
  bool writeBlockOrder_ = false;
  // Indexed by command; headers_ holds nothing for a command without a header, and blockOrder_
  // holds command indexes in stored order.
  std::vector<TCommandBlock> blocks_;
  std::vector<std::size_t> blockOrder_;
  std::vector<std::optional<std::string>> headers_;
  std::string out_;
};

}  // namespace

// Each call builds its own writer, so no state carries from one call to the next.
std::string WriteSource(const TContainerSections& sections) { return TSourceWriter(sections).Write(); }

}  // namespace corvane::authoring
