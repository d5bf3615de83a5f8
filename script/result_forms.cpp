/*
 * Resolves the variable a parameter line names, in named, plain or in-place form, and reads its
 * value or stores a new one; writes go through StoreResult.
 */
#include "script/result_forms.h"

#include "core/text_rules.h"
#include "script/run_context.h"

namespace corvane {

void StoreNamedResult(TRunContext& run, std::size_t line, std::string_view value) {
  const std::string lineText = run.Line(line);
  // The name is upper-cased here, so both the new definition and the Set use the same upper-case
  // name.
  run.StoreResult(run.Store().UpperName(NamedVariable(lineText)), value);
}

void StorePlainResult(TRunContext& run, std::size_t line, std::string_view value) {
  const std::string name = run.Line(line);
  // An empty name line discards the result rather than defining a nameless variable.
  if (!name.empty()) {
    run.StoreResult(name, value);
  }
}

std::string ReadInPlace(TRunContext& run, std::size_t line) {
  const std::string lineText = run.Line(line);
  return run.Store().Get(NamedVariable(lineText));
}

void WriteInPlace(TRunContext& run, std::size_t line, std::string_view value) {
  const std::string lineText = run.Line(line);
  run.StoreResult(NamedVariable(lineText), value);
}

}  // namespace corvane
