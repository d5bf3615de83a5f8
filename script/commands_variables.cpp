#include <string>

#include "core/text_rules.h"
#include "script/command_table.h"
#include "script/core_commands.h"
#include "script/run_context.h"

namespace corvane {
namespace {

void SetVariable(TRunContext& run) { run.StoreResult(NamedVariable(run.Line(1)), run.TranslatedLine(2, 1)); }

}  // namespace

void RegisterVariableCommands(TCommandTable& table) {
  table.Register(TCommand::SetVariable, SetVariable);
  // Both do nothing, whatever their parameter blocks hold.
  table.Register(TCommand::Comment, [](TRunContext&) {});
  table.Register(TCommand::Ignore, [](TRunContext&) {});
}

}  // namespace corvane
