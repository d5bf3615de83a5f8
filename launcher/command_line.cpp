/*
 * Turns a raw command line into TCommandLine. SplitCommandLine breaks it into words, the first
 * word (the program) is dropped, and each remaining argument is matched against the options in a
 * fixed order. ArgumentsText keeps the raw text after the program name. StartOptionsOf copies the
 * parsed fields into TStartOptions.
 */
#include "launcher/command_line.h"

#include "core/text_rules.h"

#include "script/engine_context.h"

namespace corvane {
namespace {

bool Contains(std::string_view lowered, std::string_view needle) {
  return lowered.find(needle) != std::string_view::npos;
}

// An option's value is the argument less its first three characters, which
// assumes the option stands at the start; that is how authors write it.
std::string OptionValue(std::string_view argument) {
  return std::string(argument.size() > 3 ? argument.substr(3) : std::string_view{});
}

}  // namespace

// A quoted program name ends at the next quote, and one separator after it is skipped; for
// example, "\"a b.exe\" /s" gives "/s". An unclosed quote gives empty text. An unquoted name ends
// at the first space, and with no space the result is empty.
std::string ArgumentsText(std::string_view raw) {
  if (!raw.empty() && raw.front() == '"') {
    auto close = raw.find('"', 1);
    if (close == std::string_view::npos) return {};
    std::size_t start = close + 2;  // the quote and the separator after it
    return start < raw.size() ? std::string(raw.substr(start)) : std::string{};
  }
  auto space = raw.find(' ');
  return space == std::string_view::npos ? std::string{} : std::string(raw.substr(space + 1));
}

// Quotes toggle grouping and are not kept, so a"b c"d is the single word "ab cd". There are no
// escapes.
std::vector<std::string> SplitCommandLine(std::string_view raw) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : raw) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;  // "" is an empty word
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

TCommandLine ParseCommandLine(std::string_view raw) {
  std::vector<std::string> words = SplitCommandLine(raw);
  if (!words.empty()) words.erase(words.begin());
  return ParseCommandLine(words, raw);
}

// Options are found anywhere in the lowered argument, tested in this order, and only the first
// occurrence of each is used. Any other argument that does not start with / or - and has an '='
// becomes an override split at the first '=', so "DIR=a=b" gives ("DIR", "a=b"). Words without '='
// are ignored.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments, std::string_view raw) {
  TCommandLine line;
  line.argumentsText = ArgumentsText(raw);
  bool haveSelfExtractor = false, haveLog = false, haveCache = false, haveKey = false;
  for (const std::string& argument : arguments) {
    std::string lowered = LowerCase(argument);
    if (lowered == "/s" || lowered == "-s") {
      line.silent = true;
    } else if (Contains(lowered, "/m=")) {
      if (!haveSelfExtractor) line.selfExtractorPath = OptionValue(lowered);
      haveSelfExtractor = true;
    } else if (Contains(lowered, "/l=") || Contains(lowered, "-l=")) {
      if (!haveLog) line.logPath = OptionValue(lowered);
      haveLog = true;
    } else if (Contains(lowered, "/p=") || Contains(lowered, "-p=")) {
      if (!haveCache) line.cachedSetupFolder = OptionValue(lowered);
      haveCache = true;
    } else if (Contains(lowered, "/k=") || Contains(lowered, "-k=")) {
      // Only the key is taken from the original argument, so its case is kept; the other values
      // come out in lower case.
      if (!haveKey) line.archiveKey = OptionValue(argument);
      haveKey = true;
    } else if (!argument.empty() && argument.front() != '/' && argument.front() != '-') {
      auto eq = argument.find('=');
      if (eq != std::string::npos) line.overrides.emplace_back(argument.substr(0, eq), argument.substr(eq + 1));
    }
  }
  return line;
}

TStartOptions StartOptionsOf(const TCommandLine& line) {
  return {.silent = line.silent,
          .selfExtractorPath = line.selfExtractorPath,
          .logPath = line.logPath,
          .cachedSetupFolder = line.cachedSetupFolder,
          .archiveKey = line.archiveKey,
          .argumentsText = line.argumentsText,
          .overrides = line.overrides};
}

}  // namespace corvane
