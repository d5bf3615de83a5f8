// The checks' findings as an author reads them and as an editor parses them.
#pragma once

#include "tools/corvane-script/script_check.h"

#include <string>
#include <vector>

namespace corvane::authoring {

// "FILE:LINE: message" or "FILE:LINE: warning: message", one line: a line
// break inside the message becomes a space.
std::string DiagnosticText(const std::string& fileName, const TDiagnostic& diagnostic);

// {"file": ..., "diagnostics": [{"severity", "line", "command", "message"}, ...]}
// and a line break; "command" is null where there is no command index.
std::string DiagnosticsJson(const std::string& fileName, const std::vector<TDiagnostic>& diagnostics);

}  // namespace corvane::authoring
