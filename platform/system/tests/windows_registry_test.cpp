// The registry for real, below a test key of the current user.
#include "platform/system/windows_registry.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace std::string_literals;

// The tests own this key under the current user; SetUp and TearDown remove it with all its
// subkeys.
constexpr const char* kTestKey = "SOFTWARE\\Corvane\\RegistryTest";

class WindowsRegistry : public ::testing::Test {
protected:
  // Clears whatever an interrupted run left, so each test starts without the key; the result is
  // ignored, as the key is usually absent.
  void SetUp() override { registry.DeleteKey(Key()); }
  void TearDown() override { registry.DeleteKey(Key()); }

  static TRegistryKeyPath Key(const std::string& below = "", TRegistryView view = TRegistryView::Default) {
    // An empty below gives the test key itself, and "deep\\er" gives the test key, a backslash,
    // then "deep\\er".
    return {TRegistryRoot::CurrentUser, below.empty() ? kTestKey : std::string(kTestKey) + "\\" + below, view};
  }

  TWindowsRegistry registry;
};

TEST_F(WindowsRegistry, EveryValueTypeReadsBackAsWritten) {
  // The key two levels down does not exist after SetUp, so every Write here must create both
  // missing levels.
  const TRegistryValue values[] = {
      TRegistryValue::String("C:\\Program Files\\Acme"), TRegistryValue::ExpandString("%SystemRoot%\\x"),
      TRegistryValue::MultiString({"one", "two"}),       TRegistryValue::Number32(0xFFFFFFFF),
      TRegistryValue::Number64(0x0123456789ABCDEF),      TRegistryValue::Binary("\0\x01\xFF"s),
  };
  for (const TRegistryValue& value : values) {
    ASSERT_TRUE(registry.Write(Key("deep\\er"), "Value", value));
    const TRegistryRead read = registry.Read(Key("deep\\er"), "Value");
    ASSERT_EQ(read.status, TRegistryReadStatus::Found);
    // The streamed type number names the value that failed.
    EXPECT_EQ(read.value, value) << static_cast<int>(value.Type());
  }
  // An empty name addresses the key's default value.
  ASSERT_TRUE(registry.Write(Key(), "", TRegistryValue::String("default")));
  EXPECT_EQ(ReadRegistryString(registry, Key(), ""), "default");
}

TEST_F(WindowsRegistry, TellsAMissingKeyFromAMissingValue) {
  // Before any write the key is missing, which must read as NoKey rather than NoValue.
  EXPECT_EQ(registry.Read(Key(), "Value").status, TRegistryReadStatus::NoKey);
  EXPECT_FALSE(registry.KeyExists(Key()));
  ASSERT_TRUE(registry.Write(Key(), "Other", TRegistryValue::Number32(1)));
  EXPECT_TRUE(registry.KeyExists(Key()));
  // Once another value has created the key, the same read turns into NoValue.
  EXPECT_EQ(registry.Read(Key(), "Value").status, TRegistryReadStatus::NoValue);
  // A number is no string.
  EXPECT_EQ(ReadRegistryString(registry, Key(), "Other"), std::nullopt);
}

TEST_F(WindowsRegistry, DeletesValuesAndWholeTrees) {
  ASSERT_TRUE(registry.Write(Key(), "Value", TRegistryValue::String("x")));
  // A tree three levels deep, so that DeleteKey has to recurse.
  ASSERT_TRUE(registry.Write(Key("a\\b\\c"), "Deep", TRegistryValue::String("y")));
  ASSERT_TRUE(registry.Write(Key("a\\d"), "", TRegistryValue::Number32(2)));
  EXPECT_TRUE(registry.DeleteValue(Key(), "Value"));
  EXPECT_EQ(registry.Read(Key(), "Value").status, TRegistryReadStatus::NoValue);
  // A second delete of the same value reports failure.
  EXPECT_FALSE(registry.DeleteValue(Key(), "Value"));
  EXPECT_FALSE(registry.DeleteValue(Key("missing"), "Value"));
  EXPECT_FALSE(registry.KeyExists(Key("missing"))) << "deleting a value never creates its key";

  // One call removes the whole tree, including a\b\c and a\d.
  EXPECT_TRUE(registry.DeleteKey(Key()));
  EXPECT_FALSE(registry.KeyExists(Key("a\\b\\c")));
  EXPECT_FALSE(registry.KeyExists(Key()));
  EXPECT_FALSE(registry.DeleteKey(Key()));
  EXPECT_FALSE(registry.DeleteKey({TRegistryRoot::CurrentUser, ""})) << "never a whole root";
}

TEST_F(WindowsRegistry, ReadsEveryRootAndBothViews) {
  for (TRegistryRoot root : {TRegistryRoot::ClassesRoot, TRegistryRoot::CurrentUser, TRegistryRoot::LocalMachine,
                             TRegistryRoot::Users, TRegistryRoot::CurrentConfig}) {
    // An empty path opens the root itself.
    EXPECT_TRUE(registry.KeyExists({root, ""})) << static_cast<int>(root);
  }
  // The 32-bit programs' half of the machine's software key is a key of its own.
  const TRegistryKeyPath machine32{TRegistryRoot::LocalMachine, kTestKey, TRegistryView::Bits32};
  const TRegistryKeyPath machine64{TRegistryRoot::LocalMachine, kTestKey, TRegistryView::Bits64};
  // Only the test key in the default view under the current user is cleared by SetUp, so both
  // machine halves are cleared here first.
  registry.DeleteKey(machine32);
  registry.DeleteKey(machine64);
  ASSERT_TRUE(registry.Write(machine32, "Half", TRegistryValue::String("32")));
  EXPECT_EQ(ReadRegistryString(registry, machine32, "Half"), "32");
  // The test expects a value written in the 32-bit view to be absent from the 64-bit view.
  EXPECT_EQ(registry.Read(machine64, "Half").status, TRegistryReadStatus::NoKey);
  EXPECT_TRUE(registry.DeleteKey(machine32));
  EXPECT_FALSE(registry.KeyExists(machine32));
}

}  // namespace
}  // namespace corvane
