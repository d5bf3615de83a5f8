// Plug-in commands from an authored script, with the project's plug-ins,
// run end to end under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/setup_folder.h"
#include "tests/support/fixture_paths.h"

namespace {

using corvane::test::TSetupFolder;
using corvane::test::WinePathOf;

// The plug-ins where a media folder "plugins\" puts them: below data\.
void PutPlugins(TSetupFolder& setup) {
  for (const char* folder : {"data", "data\\plugins", "data\\plugins\\Test", "data\\plugins\\Hash"}) {
    CreateDirectoryA((setup.Path() + folder).c_str(), nullptr);
  }
  setup.Put(WinePathOf(CORVANE_TEST_PLUGIN), "data\\plugins\\Test\\test_plugin.dll");
  setup.Put(WinePathOf(CORVANE_FILE_HASH_PLUGIN), "data\\plugins\\Hash\\file_hash.dll");
}

// Crashing, throwing and failing plug-ins leave the store and the script
// going; an edit, a hash and a progress run come back through the store.
TEST(EnginePlugins, CrashesAndFailuresKeepTheStoreAndTheScriptGoesOn) {
  TSetupFolder setup;
  setup.PutCompleteSetup("engine_plugins.exe");
  PutPlugins(setup);
  const std::string file = setup.Write("abc.txt", "abc");
  struct {
    const char* mode;
    unsigned long exitCode;
  } cases[] = {{"/s", 40}, {"CANCELPROGRESS=TRUE", 45}};
  for (const auto& c : cases) {
    auto result = setup.Run("demo.exe", {c.mode, "HASHFILE=" + file});
    ASSERT_TRUE(result.started) << result.error;
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.mode;
  }
}

}  // namespace
