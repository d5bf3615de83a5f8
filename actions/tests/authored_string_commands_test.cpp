// The string commands as an author writes them: compiled from script
// source and run by the interpreter, results feeding later lines.
#include <gtest/gtest.h>

#include "actions/string_commands.h"
#include "tests/support/fake_case_mapping.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/fake_system_facts.h"
#include "script/tests/script_fixture.h"
#include "tools/corvane-script/source_compiler.h"

namespace corvane {
namespace {

// Each command stores its result in a variable that a later line reads, either through $NAME$
// substitution or by the variable's name.
TEST(AuthoredStringCommands, ResultsFeedTheLinesAfterThem) {
  test::TFakeCaseMapping letterCase;
  test::TFakeFileSystem files;
  test::TFakeSystemFacts facts;
  TStringCommandServices services{.letterCase = letterCase, .files = files, .facts = facts};
  test::TScriptRunner runner;
  RegisterStringCommands(runner.commands, services);
  // Convert Case with TRUE upper-cases NAME to "CORVANE SETUP" and Replace String then swaps SETUP
  // for WIZARD. Mathematics with operation 0 stores 40 + 2 in SUM, as the expected values show.
  const TScriptContainer container(authoring::CompileSource(R"(script:
  Set Variable
    NAME
    corvane setup
  Convert Case
    NAME
    TRUE
  Parse String
    $NAME$
    |a |
    FIRST
    SECOND
    0
    FALSE
    FALSE
  Mathematics
    40
    2
    0
    SUM
  Replace String
    NAME
    SETUP
    WIZARD
    FALSE
    FALSE
  Terminate with Exit Code
    $SUM$
)",
                                                            "authored.cvscript"));
  TInterpreter interpreter(runner.engine, runner.host, runner.commands, {.initialiser = runner.initialiser});
  // The exit code comes from $SUM$ on the last line, so the run returns 42.
  EXPECT_EQ(interpreter.Run(container, test::kTestPackagePath), 42);
  EXPECT_EQ(runner.Value("NAME"), "CORVANE WIZARD");
  EXPECT_EQ(runner.Value("SUM"), "42");
  EXPECT_TRUE(runner.ErrorShown().empty()) << runner.ErrorShown();
}

}  // namespace
}  // namespace corvane
