/*
 * Formats checker diagnostics either as one text line each or as a single JSON document for
 * editors.
 */
#include "tools/corvane-script/diagnostic_output.h"

#include "tools/corvane-script/source_compiler.h"

#include <algorithm>
#include <string_view>

namespace corvane::authoring {
namespace {

// Bytes above 127 are the engine's 8-bit code page, which JSON cannot carry:
// they go out as \u00XX, their Latin-1 reading.
std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20 || byte > 0x7E) {
      constexpr std::string_view kHexDigits = "0123456789abcdef";
      json += "\\u00";
      json += kHexDigits[byte >> 4];
      json += kHexDigits[byte & 0xF];
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// Any severity other than Error reads as warning.
std::string_view SeverityWord(TSeverity severity) { return severity == TSeverity::Error ? "error" : "warning"; }

}  // namespace

std::string DiagnosticText(const std::string& fileName, const TDiagnostic& diagnostic) {
  std::string message = diagnostic.message;
  // CR and LF each become a space, so a CRLF leaves two spaces.
  std::ranges::replace(message, '\r', ' ');
  std::ranges::replace(message, '\n', ' ');
  if (diagnostic.severity == TSeverity::Warning) {
    message = "warning: " + message;
  }
  return LocatedMessage(fileName, diagnostic.line, message);
}

std::string DiagnosticsJson(const std::string& fileName, const std::vector<TDiagnostic>& diagnostics) {
  std::string json = "{\"file\": " + JsonString(fileName) + ", \"diagnostics\": [";
  for (std::size_t i = 0; i < diagnostics.size(); ++i) {
    const TDiagnostic& diagnostic = diagnostics[i];
    // The first entry follows a line break and later ones follow a comma and a line break, so no
    // comma trails the last entry.
    json += i == 0 ? "\n  " : ",\n  ";
    json += "{\"severity\": \"" + std::string(SeverityWord(diagnostic.severity)) +
            "\", \"line\": " + std::to_string(diagnostic.line) +
            ", \"command\": " + (diagnostic.command ? std::to_string(*diagnostic.command) : "null") +
            ", \"message\": " + JsonString(diagnostic.message) + "}";
  }
  // An empty list gives {"file": "x", "diagnostics": []} on one line.
  return json + (diagnostics.empty() ? "]}\n" : "\n]}\n");
}

}  // namespace corvane::authoring
