// Scripts written as lists of commands, and a run of one with a fake host.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/script_container.h"
#include "script/command_table.h"
#include "script/core_commands.h"
#include "script/engine_context.h"
#include "script/interpreter.h"
#include "script/run_context.h"
#include "script/run_initialiser.h"
#include "script/tests/fake_host.h"
#include "script/tests/fake_setup_system.h"
#include "tests/support/script_lines.h"

namespace corvane::test {

// Owns everything one interpreter run needs. The members are used again on each Run, so the
// engine's store and the fake host's boxes build up across several runs.
class TScriptRunner {
public:
  explicit TScriptRunner(TStartOptions options = {}) : engine(std::move(options)) {
    RegisterCoreCommands(commands);
    // Appends the substituted first argument to TRACE, so several Trace lines join their text with
    // nothing in between.
    commands.Register("Trace", [](TRunContext& run) {
      const std::string trace = run.Store().Find("TRACE").value_or("");
      run.StoreResult("TRACE", trace + run.SubstitutedLine(1));
    });
  }

  int Run(const std::vector<TLine>& lines, TContainerSections sections = {}) {
    const TScriptContainer container(MakeSections(lines, std::move(sections)));
    // If registry is set, the script host uses it in place of the fake host's registry.
    const TScriptHost scriptHost{host, host.messageBox, registry ? *registry : host.registry, host.system};
    TInterpreter interpreter(
        engine, scriptHost, commands,
        {.initialiser = initialiser, .validator = validator, .translator = translator, .hooks = hooks});
    // Each call builds a new interpreter around the same engine, commands and initialiser.
    return interpreter.Run(container, kTestPackagePath);
  }

  std::string Value(std::string_view name) const { return engine.store.Find(name).value_or("<undefined>"); }
  std::string Trace() const { return engine.store.Find("TRACE").value_or(""); }
  // The message of the one runtime error box, or empty.
  std::string ErrorShown() const {
    // Returns the first box that has the error style and ignores any other boxes.
    for (const test::TFakeMessageBox::TBox& box : host.messageBox.boxes) {
      if (box.style == kErrorBox) {
        return box.text;
      }
    }
    return {};
  }

  TEngineContext engine;
  TFakeHost host;
  TRegistry* registry = nullptr;  // instead of the host's fake: the system's, under Wine
  TCommandTable commands;
  TFakeSetupSystem system;
  TFakeProductStart product;
  // Declared after system and product, which it binds to, so that both are constructed first.
  TEngineRunInitialiser initialiser{{.system = system, .product = product}};
  TScriptValidator* validator = nullptr;
  TTranslator* translator = nullptr;
  std::vector<TRunHook*> hooks;
};

inline std::string RuntimeError(std::size_t line, std::string_view message) {
  return "Runtime error in setup script:\r\rLine " + std::to_string(line) + ": " + std::string(message);
}

}  // namespace corvane::test
