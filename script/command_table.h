// The dispatch table: command name -> handler. A name in the script's
// plug-in list goes to the plug-in handler before any built-in name is
// looked at; other names are compared exactly; a name without a handler is
// skipped, so a command is simply absent until its part registers it.
//
// A part registers its commands under their identifiers in the command
// catalogue (script/command_catalogue.h), reads parameter lines through the
// run, and stores results by the run's result variable convention; as
// "Set Variable" does:
//
//   void RegisterVariableCommands(TCommandTable& table) {
//     table.Register(TCommand::SetVariable, [](TRunContext& run) {
//       run.StoreResult(NamedVariable(run.Line(1)), run.SubstitutedLine(2));
//     });
//   }
//
// The start-up sequence fills one table (RegisterCoreCommands, then each
// part's registration) and hands it to TInterpreter.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/command_catalogue.h"

namespace corvane {

class TRunContext;
using TCommandHandler = std::function<void(TRunContext&)>;

class TCommandTable {
public:
  // Replaces an earlier handler of the same name.
  void Register(TCommand command, TCommandHandler handler);
  // A name outside the catalogue: test probes only.
  void Register(std::string name, TCommandHandler handler);
  void RegisterPluginHandler(TCommandHandler handler);

  // The handler for a script line's command; nullptr: skip it.
  const TCommandHandler* Resolve(std::string_view name, bool isPluginCommand) const;

  // The names that have a handler, in no particular order.
  std::vector<std::string_view> Names() const;

private:
  struct TNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
  };

  std::unordered_map<std::string, TCommandHandler, TNameHash, std::equal_to<>> handlers_;
  TCommandHandler pluginHandler_;
};

}  // namespace corvane
