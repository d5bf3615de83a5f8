// Compiles script source (README.md describes the format) into the sections
// of a script container.
#pragma once

#include "core/script_container.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::authoring {

// "FILE:LINE: message", or "FILE: message" for line 0.
std::string LocatedMessage(const std::string& fileName, std::size_t line, const std::string& message);

// A fault in the source; what() reads "FILE:LINE: message".
class TSourceError : public std::runtime_error {
public:
  TSourceError(const std::string& fileName, std::size_t line, const std::string& message);
  std::size_t Line() const { return line_; }
  const std::string& Message() const { return message_; }  // without "FILE:LINE: "

private:
  std::size_t line_;
  std::string message_;
};

struct TCompiledSource {
  TContainerSections sections;
  // Per command, the source line it starts on: its line under "script:", or
  // its item of "command-names:"; 0 when neither gives one.
  std::vector<std::size_t> commandLines;
};

// fileName names the source in messages; its last path component also seeds
// the GUIDs made for commands, the product code and the revision code.
TCompiledSource CompileSourceWithLines(std::string_view text, std::string_view fileName);
TContainerSections CompileSource(std::string_view text, std::string_view fileName);

}  // namespace corvane::authoring
