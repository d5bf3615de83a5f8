// The program and process commands from an authored script, run end to end
// under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/setup_folder.h"
#include "tests/support/fixture_paths.h"

namespace {

using corvane::test::TSetupFolder;
using corvane::test::WinePathOf;

// A program left running gives 259, one waited for its own code; the
// still-running one is found by its name in another case; a type library
// that is not there is not registered.
TEST(EnginePrograms, EachCommandStoresWhatTheScriptExpects) {
  TSetupFolder setup;
  setup.PutCompleteSetup("engine_programs.exe");
  const std::string child = setup.Put(WinePathOf(CORVANE_CHILD), "programs_child.exe");
  auto result = setup.Run("demo.exe", {"/s", "CHILD=" + child, "MISSING=" + setup.Path() + "missing.tlb"});
  ASSERT_TRUE(result.started) << result.error;
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 50u);
}

}  // namespace
