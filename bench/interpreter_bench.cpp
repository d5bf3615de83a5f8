// The command cycle and substitution over a store of 300 variables.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/script_container.h"
#include "script/command_catalogue.h"
#include "script/command_table.h"
#include "script/core_commands.h"
#include "script/engine_context.h"
#include "script/interpreter.h"
#include "script/run_context.h"
#include "script/run_initialiser.h"
#include "script/tests/fake_host.h"
#include "script/tests/fake_setup_system.h"

namespace {

using namespace corvane;

// The size the initialiser fills the store up to, predefined variables, ROUND and the work
// variables included.
constexpr int kStoreSize = 300;
constexpr int kWorkVariables = 50;
constexpr int kScriptLines = 5000;
constexpr int kRounds = 4;
constexpr int kConstantsUsed = 200;  // fewer than the store holds

std::string Constant(int n) { return "C" + std::to_string(n); }
std::string Work(int n) { return "W" + std::to_string(n % kWorkVariables); }

// The predefined variables, then constants and work variables up to kStoreSize.
class TBenchInitialiser : public TRunInitialiser {
public:
  void Prepare(TRunContext& run) override { runInitialiser_.Prepare(run); }
  // The engine's own initialiser runs first, so its predefined variables count towards kStoreSize;
  // the constants C0, C1 and on then fill whatever room is left.
  bool Complete(TRunContext& run) override {
    runInitialiser_.Complete(run);
    TVariableStore& store = run.Store();
    store.Define("ROUND", "", "Initialization");
    for (int n = 0; n < kWorkVariables; ++n)
      store.Define(Work(n), "", "Initialization");
    for (int n = 0; static_cast<int>(store.Variables().size()) < kStoreSize; ++n) {
      store.Define(Constant(n), "value-" + std::to_string(n), "Initialization");
    }
    return true;
  }

private:
  test::TFakeSetupSystem system_;
  test::TFakeProductStart product_;
  // Declared after system_ and product_ because it is built with references to them, and members
  // are constructed in declaration order.
  TEngineRunInitialiser runInitialiser_{{.system = system_, .product = product_}};
};

class TScriptWriter {
public:
  // Appends one entry to each per-command list; the parameter block opens with the command's GUID,
  // then its parameters. Index 7 gives "{B0000000-0000-0000-0000-000000000007}".
  void Add(TCommand command, std::vector<std::string> parameters) {
    const std::string number = std::to_string(sections.commandNames.size());
    const std::string guid = "{B0000000-0000-0000-0000-" + std::string(12 - number.size(), '0') + number + "}";
    sections.commandNames.emplace_back(CommandName(command));
    sections.commandGuids.push_back(guid);
    sections.disabledMarks.emplace_back();
    sections.mediaFolders.emplace_back();
    sections.parameterBlocks.push_back(guid);
    sections.parameterBlocks.insert(sections.parameterBlocks.end(), parameters.begin(), parameters.end());
  }
  std::size_t Size() const { return sections.commandNames.size(); }
  TContainerSections sections;
};

// Blocks of Set Variable / If / Else / End over the store, run kRounds times
// by a GoTo Label loop on a counter.
TScriptContainer MakeScript() {
  TScriptWriter script;
  script.Add(TCommand::Label, {"TOP"});
  // Each block adds 10 commands and leaves room for the 4 closing ones. For 5000 lines: 1 label
  // plus 499 blocks make 4991, the closing commands make 4995, and 5 empty comments fill the rest.
  for (int block = 0; script.Size() + 10 + 5 <= kScriptLines; ++block) {
    // Multiplying by 7 and 13 spreads the reads over the first 200 constants. Block 30 reads C10
    // and C190.
    const std::string a = Constant(block * 7 % kConstantsUsed);
    const std::string b = Constant(block * 13 % kConstantsUsed);
    const std::string pair = "$" + a + "$-$" + b + "$";
    script.Add(TCommand::SetVariable, {Work(block), pair});
    script.Add(TCommand::If, {Work(block), "0", pair, "FALSE"});
    script.Add(TCommand::SetVariable, {Work(block + 1), "$" + Work(block) + "$ taken"});
    script.Add(TCommand::Else, {});
    script.Add(TCommand::SetVariable, {Work(block + 1), "not taken"});
    script.Add(TCommand::End, {});
    script.Add(TCommand::If, {a, "2", "value-5", "FALSE"});
    script.Add(TCommand::SetVariable, {Work(block + 2), "$" + b + "$"});
    script.Add(TCommand::End, {});
    script.Add(TCommand::Comment, {"block " + std::to_string(block)});
  }
  // ROUND gains one "x" on each pass through the script; the check after the run expects kRounds
  // of them.
  script.Add(TCommand::SetVariable, {"ROUND", "$ROUND$x"});
  script.Add(TCommand::If, {"ROUND", "0", std::string(kRounds, 'x'), "TRUE"});
  script.Add(TCommand::GoToLabel, {"TOP"});
  script.Add(TCommand::End, {});
  while (script.Size() < kScriptLines)
    script.Add(TCommand::Comment, {});
  return TScriptContainer(std::move(script.sections));
}

// Counts every command the interpreter starts over all timed runs, so the per-run figure divides
// by the iteration count.
class TCycleCounter : public TRunHook {
public:
  void BeforeCommand(TRunContext&) override { ++cycles; }
  void EndOfRun(TRunContext&) noexcept override {}
  long long cycles = 0;
};

void CommandCycle(benchmark::State& state) {
  TEngineContext engine{TStartOptions{}};
  test::TFakeHost host;
  TCommandTable commands;
  RegisterCoreCommands(commands);
  TBenchInitialiser initialiser;
  TCycleCounter counter;
  const TScriptContainer container = MakeScript();
  TInterpreter interpreter(engine, host, commands, {.initialiser = initialiser, .hooks = {&counter}});
  for (auto _ : state) {
    interpreter.Run(container, test::kTestPackagePath);
  }
  // After timing: no message box was shown, ROUND holds kRounds x's, and C199 exists, so the store
  // had room for every constant the script reads.
  if (!host.messageBox.boxes.empty() || engine.store.Get("ROUND") != std::string(kRounds, 'x') ||
      !engine.store.Exists(Constant(kConstantsUsed - 1))) {
    state.SkipWithError("the script did not run to its end");
  }
  // kIsRate divides the count by the measured time, which gives commands per second.
  state.counters["commands/s"] = benchmark::Counter(static_cast<double>(counter.cycles), benchmark::Counter::kIsRate);
  state.counters["commands/run"] = static_cast<double>(counter.cycles) / static_cast<double>(state.iterations());
  state.counters["variables"] = static_cast<double>(engine.store.Variables().size());
}
BENCHMARK(CommandCycle)->Unit(benchmark::kMillisecond);

// 200 characters with 10 tokens spread over the store.
void Substitution(benchmark::State& state) {
  TEngineContext engine{TStartOptions{}};
  for (int n = 0; n < kStoreSize; ++n)
    engine.store.Define(Constant(n), "value-" + std::to_string(n), "Initialization");
  std::string text;
  for (int token = 0; token < 10; ++token) {
    // The tokens name C0, C31, C62 and on up to C279, each taken mod kStoreSize so it is defined
    // in the store.
    text += "Some text " + std::to_string(token) + " $" + Constant(token * 31 % kStoreSize) + "$ ";
  }
  // Cuts the text to 200 characters, or pads it with dots, so the length stays fixed whatever the
  // token texts add up to.
  text.resize(200, '.');
  // One substitution before timing: a '$' left over means the resize split a token, and the
  // measured text would then hold fewer than 10 tokens.
  if (engine.store.Substitute(text).find('$') != std::string::npos) {
    state.SkipWithError("a token was cut off");
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.store.Substitute(text));
  }
  state.counters["substitutions/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Substitution);

}  // namespace
