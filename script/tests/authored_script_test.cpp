// Scripts as authors write them, compiled by the authoring tool's compiler
// and run by the interpreter: the whole path a setup's script takes.
#include <gtest/gtest.h>

#include "script/tests/script_fixture.h"
#include "tools/corvane-script/source_compiler.h"

namespace corvane {
namespace {

// Wraps one whole run: the source is compiled by the authoring tool, loaded into a container and
// run by an interpreter built on the runner's engine, host and commands. The exit code is kept for
// the checks, and the runner stays alive so its variables can be read afterwards.
struct TAuthoredRun {
  // Silent, so an error raises no message box; the undefined-variable test relies on this.
  test::TScriptRunner runner{TStartOptions{.silent = true}};
  int exitCode = 0;

  explicit TAuthoredRun(std::string_view source) {
    const TScriptContainer container(authoring::CompileSource(source, "authored.cvscript"));
    // The runner's own initialiser is passed in, so the run starts with the same store set-up a
    // real run has.
    TInterpreter interpreter(runner.engine, runner.host, runner.commands, {.initialiser = runner.initialiser});
    exitCode = interpreter.Run(container, test::kTestPackagePath);
  }
};

// Trace: COUNT is 0, so the Else If sets it to 1; then it is neither 0 nor 3, so the Else sets it
// to 3; on the third pass the If is true and "1$COUNT$" becomes exit code "13".
TEST(AuthoredScript, BranchesLoopsAndEndsWithItsExitCode) {
  TAuthoredRun run(R"(title: Authored
script:
  Set Variable
    COUNT
    0
  Label
    AGAIN
  If
    COUNT
    0
    3
    FALSE
  Terminate with Exit Code
    1$COUNT$
  Else If
    COUNT
    0
    0
    FALSE
  Set Variable
    COUNT
    1
  Else
  Set Variable
    COUNT
    3
  End
  Comment
    jump back until COUNT reaches 3
  GoTo Label
    AGAIN
)");
  EXPECT_EQ(run.exitCode, 13);
  EXPECT_EQ(run.runner.Value("COUNT"), "3");
}

// The disabled Set and the Code Folding Region change nothing, and Terminate Install ends the run
// with 0 before the last Set can overwrite A.
TEST(AuthoredScript, DisabledLinesAndUnknownCommandsAreSkipped) {
  TAuthoredRun run(R"(script:
  Set Variable
    A
    kept
  Set Variable [disabled]
    A
    disabled
  Code Folding Region
    anything
  Terminate Install
  Set Variable
    A
    after the end
)");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.runner.Value("A"), "kept");
}

// The If on an undefined name ends the run at that line with exit code 0, but A keeps the value
// set before it.
TEST(AuthoredScript, UndefinedVariableStopsTheRunAtItsLine) {
  TAuthoredRun run(R"(script:
  Set Variable
    A
    1
  If
    NEVER_DEFINED
    0
    1
    FALSE
  End
)");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.runner.Value("A"), "1");
  EXPECT_TRUE(run.runner.host.messageBox.boxes.empty());  // silent: reported nowhere
}

}  // namespace
}  // namespace corvane
