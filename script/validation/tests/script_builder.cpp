/*
 * Turns test scripts into outcomes. Validate builds a container from the lines, runs the default
 * validation and keeps only the failing index and message, while Passed is the success outcome:
 * index -1 and the compiled message.
 */
#include "script/validation/tests/script_builder.h"

namespace corvane::test {

std::ostream& operator<<(std::ostream& out, const TOutcome& outcome) {
  return out << "(" << outcome.index << ", \"" << outcome.message << "\")";
}

TOutcome Passed() { return {-1, std::string(kScriptCompiled)}; }

TOutcome Validate(const std::vector<TLine>& lines) {
  const TValidationResult result = ValidateScript(MakeScript(lines));
  return {result.index, result.message};
}

}  // namespace corvane::test
