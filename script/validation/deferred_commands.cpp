/*
 * A name counts as deferred only when the catalogue knows it and marks its execution Deferred.
 */
#include "script/validation/deferred_commands.h"

#include "script/command_catalogue.h"

namespace corvane {

bool IsDeferredCommand(std::string_view name) {
  const TCommandInfo* command = FindCommand(name);
  return command != nullptr && command->execution == TExecution::Deferred;
}

}  // namespace corvane
