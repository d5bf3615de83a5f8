/*
 * Keeps a map from command name to handler plus one separate plug-in handler. The enum overload of
 * Register turns the command into its catalogue name and passes it to the string overload, so both
 * overloads replace an earlier handler of the same name.
 */
#include "script/command_table.h"

#include <utility>

namespace corvane {

void TCommandTable::Register(std::string name, TCommandHandler handler) {
  handlers_.insert_or_assign(std::move(name), std::move(handler));
}

void TCommandTable::Register(TCommand command, TCommandHandler handler) {
  Register(std::string(CommandName(command)), std::move(handler));
}

void TCommandTable::RegisterPluginHandler(TCommandHandler handler) { pluginHandler_ = std::move(handler); }

// A plug-in command never falls back to the name map. With no plug-in handler registered it
// resolves to nullptr, even if a built-in command has the same name.
const TCommandHandler* TCommandTable::Resolve(std::string_view name, bool isPluginCommand) const {
  if (isPluginCommand) {
    return pluginHandler_ ? &pluginHandler_ : nullptr;
  }
  // The transparent hash and std::equal_to<> let the string_view find a key without building a
  // std::string.
  const auto found = handlers_.find(name);
  return found == handlers_.end() ? nullptr : &found->second;
}

std::vector<std::string_view> TCommandTable::Names() const {
  std::vector<std::string_view> names;
  names.reserve(handlers_.size());
  for (const auto& [name, handler] : handlers_) {
    names.emplace_back(name);
  }
  return names;
}

}  // namespace corvane
