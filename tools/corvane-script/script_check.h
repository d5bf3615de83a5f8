// The checks compile and check run on a compiled script: the engine's own
// validator, which refuses the script as the engine would, and warnings
// where the engine would silently do what the author likely did not mean.
#pragma once

#include "core/script_container.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace corvane::authoring {

class TResourceFolder;

enum class TSeverity { Error, Warning };

struct TDiagnostic {
  TSeverity severity = TSeverity::Error;
  std::size_t line = 0;                // in the source; 0 when unknown
  std::optional<std::size_t> command;  // 0-based command index
  std::string message;
};

// commandLines gives each command's source line. The validator stops at the
// first problem the engine would stop at: at most one error. Dialog files
// are looked for only when resources is given. In source line order.
std::vector<TDiagnostic> CheckScript(const TScriptContainer& script, const std::vector<std::size_t>& commandLines,
                                     const TResourceFolder* resources);

}  // namespace corvane::authoring
