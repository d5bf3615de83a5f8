// The engine's command line: options anywhere, first match wins, and
// NAME=VALUE pairs that override script variables.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

struct TStartOptions;

struct TCommandLine {
  bool silent = false;
  std::string selfExtractorPath;  // /m=
  std::string logPath;            // /l= or -l=
  std::string cachedSetupFolder;  // /p= or -p=
  std::string archiveKey;         // /k= or -k=, letter case kept
  std::vector<std::pair<std::string, std::string>> overrides;
  std::string argumentsText;  // CMDLINE: the raw line less the program path
};

// The raw command line's words, the program first, split as administrators
// write them: blanks separate, double quotes group and are removed, and a
// backslash is an ordinary character, so TARGETDIR="C:\My App\" /s is two
// arguments after the program.
std::vector<std::string> SplitCommandLine(std::string_view rawCommandLine);

// arguments: the words after the program.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments, std::string_view rawCommandLine);
// The raw command line split, then parsed.
TCommandLine ParseCommandLine(std::string_view rawCommandLine);

// What the run takes from the command line: every option and the overrides.
TStartOptions StartOptionsOf(const TCommandLine& line);

// The raw command line without its program path.
std::string ArgumentsText(std::string_view rawCommandLine);

}  // namespace corvane
