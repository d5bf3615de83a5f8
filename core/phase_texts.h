// Phase texts: every variable definition names the phase it happens in.
// Only kPhaseInjectOverride changes behaviour; the others are recorded.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The run's start writing the command-line overrides, which a variable's
// protection must let through.
inline constexpr std::string_view kPhaseInjectOverride = "Inject Override Command Line";
// The validator defining the names a script may use.
inline constexpr std::string_view kCompilationPhase = "Compilation";
// Saved feature selections reloaded in maintenance.
inline constexpr std::string_view kLoadSelectionsPhase = "LoadComponents";

// A command storing its result: "<command name> Action".
inline std::string CommandPhase(std::string_view commandName) { return std::string(commandName) + " Action"; }

}  // namespace corvane
