// The registry and INI commands against Wine's registry and real INI files.
#include "actions/registry_commands.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/system/windows_system.h"
#include "script/tests/script_fixture.h"

namespace corvane {
namespace {

using namespace std::string_literals;
using test::Set;

// The key lives under the current user's hive, and SetUp and TearDown both delete it, so every
// test starts and ends with no such key.
constexpr const char* kTestKey = "SOFTWARE\\Corvane\\CommandsTest";

class RegistryCommandsOnWindows : public ::testing::Test {
protected:
  RegistryCommandsOnWindows() {
    // The runner must reach the real registry before any script runs; RegisterRegistryCommands
    // then binds the commands to the system's files and shell folders.
    runner.registry = &system.registry;
    RegisterRegistryCommands(runner.commands, services);
  }
  // Deleting before each test as well as after keeps values left by an interrupted earlier run out
  // of the checks.
  void SetUp() override { system.registry.DeleteKey(Key()); }
  void TearDown() override { system.registry.DeleteKey(Key()); }

  // Key() names the test key itself, and Key("Tree") names kTestKey + "\\Tree".
  static TRegistryKeyPath Key(const std::string& below = "") {
    return {TRegistryRoot::CurrentUser, below.empty() ? kTestKey : std::string(kTestKey) + "\\" + below};
  }
  // Values are written straight through the system registry, so the commands are checked against
  // data they did not write themselves.
  void Put(const std::string& name, const TRegistryValue& value) {
    ASSERT_TRUE(system.registry.Write(Key(), name, value));
  }

  TWindowsSystem system;
  TRegistryCommandServices services{system.files, system.shellFolders};
  test::TScriptRunner runner;
};

TEST_F(RegistryCommandsOnWindows, EveryValueTypeAndMarker) {
  Put("Text", TRegistryValue::String("C:\\Program Files\\Acme"));
  Put("", TRegistryValue::String("the default"));
  Put("Expand", TRegistryValue::ExpandString("%SystemRoot%\\x"));
  // 0xFFFFFFFF comes back as "-1" from both commands, because the 32-bit number is given as signed
  // text.
  Put("Number", TRegistryValue::Number32(0xFFFFFFFF));
  Put("Binary", TRegistryValue::Binary("\0\x01"s));
  Put("Multi", TRegistryValue::MultiString({"a", "b"}));
  // A string whose text equals the marker makes Check Registry answer NO$VALUE, the same as a
  // missing value, while Read Registry gives "".
  Put("Marker", TRegistryValue::String("NO$VALUE"));
  struct TCase {
    std::string key, name, check, read;
  };
  // check is what Check Registry stores and read is what Read Registry stores: binary,
  // multi-string, marker, missing value and missing key all read as "".
  const TCase cases[] = {
      {kTestKey, "Text", "C:\\Program Files\\Acme", "C:\\Program Files\\Acme"},
      {kTestKey, "", "the default", "the default"},
      {kTestKey, "Expand", "%SystemRoot%\\x", "%SystemRoot%\\x"},
      {kTestKey, "Number", "-1", "-1"},
      {kTestKey, "Binary", "BINARY$VALUE", ""},
      {kTestKey, "Multi", "UNKNOWN$TYPE", ""},
      {kTestKey, "Marker", "NO$VALUE", ""},
      {kTestKey, "Missing", "NO$VALUE", ""},
      {std::string(kTestKey) + "\\Missing", "Text", "NO$KEY", ""},
  };
  std::vector<test::TLine> lines = {Set("KEY", kTestKey)};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Each result variable carries its case index, so case 3 fills CHECK3 and READ3.
    lines.push_back({"Check Registry", {"CHECK" + std::to_string(i), "1", cases[i].key, cases[i].name}});
    lines.push_back({"Read Registry", {"READ" + std::to_string(i), "1", cases[i].key, cases[i].name}});
  }
  runner.Run(lines);
  // Missing keys and values are answered with markers, so no case may show an error.
  ASSERT_EQ(runner.ErrorShown(), "");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(runner.Value("CHECK" + std::to_string(i)), cases[i].check) << cases[i].name;
    EXPECT_EQ(runner.Value("READ" + std::to_string(i)), cases[i].read) << cases[i].name;
  }
}

TEST_F(RegistryCommandsOnWindows, DeletesAValueAndAKeyTree) {
  Put("Gone", TRegistryValue::String("x"));
  Put("Kept", TRegistryValue::String("y"));
  // Nested subkeys at several depths make "Delete Registry" with TRUE remove a whole tree, not
  // just an empty key.
  for (const char* below : {"Tree\\One\\Deep", "Tree\\One\\Deeper\\Still", "Tree\\Two"}) {
    ASSERT_TRUE(system.registry.Write(Key(below), "v", TRegistryValue::Number32(1)));
  }
  // $KEY$ is replaced by the KEY variable; the last line deletes a value from a key that does not
  // exist and must still raise no error.
  runner.Run({Set("KEY", kTestKey),
              {"Delete Registry", {"1", "$KEY$", "Gone", "FALSE"}},
              {"Delete Registry", {"1", "$KEY$\\Tree", "", "TRUE"}},
              {"Delete Registry", {"1", "$KEY$\\Absent", "Gone", "FALSE"}}});
  ASSERT_EQ(runner.ErrorShown(), "");
  EXPECT_EQ(system.registry.Read(Key(), "Gone").status, TRegistryReadStatus::NoValue);
  EXPECT_EQ(system.registry.Read(Key(), "Kept").status, TRegistryReadStatus::Found);
  EXPECT_FALSE(system.registry.KeyExists(Key("Tree")));
  // Deleting from the absent key must not have created it.
  EXPECT_FALSE(system.registry.KeyExists(Key("Absent")));
}

// The system's own profile reader, for comparison.
std::string SystemIniValue(const std::string& path, const std::string& section, const std::string& key) {
  // GetPrivateProfileStringA copies at most size - 1 characters and returns the count without the
  // terminator, so a 300-character value comes back as 259.
  std::string value(260, '\0');
  const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value.data(),
                                                static_cast<DWORD>(value.size()), path.c_str());
  // Dropping the unused tail of the buffer leaves exactly the returned characters.
  value.resize(length);
  return value;
}

TEST_F(RegistryCommandsOnWindows, IniSettingsAsTheSystemReadsThem) {
  const std::string folder = system.files.TemporaryFolder();
  const std::string path = folder + "corvane_commands_test.ini";
  // A bare file name has no folder, and the system looks for it in the Windows folder, which is
  // why a second file is written there.
  const std::string windowsIni = "corvane_commands_test.ini";
  const std::string windowsPath = system.shellFolders.Path(TShellFolder::Windows) + "\\" + windowsIni;
  // The content covers blanks around names and values, tabs, quotes, '=' inside a value, a
  // 300-character value, a header with blanks, a section repeated in another case, and a last line
  // without a line break.
  const std::string content =
      "; comment\r\n"
      "[Setup]\r\n"
      "  Path =  C:\\App  \r\n"
      "\tTabbed\t=\tvalue\r\n"
      "Quoted=\" blanks \"\r\n"
      "Single='one'\r\n"
      "Equals=a=b\r\n"
      "Long=" +
      std::string(300, 'v') +
      "\r\n"
      "  [ Spaced ]\r\n"
      "Key=spaced section\r\n"
      "[setup]\r\n"
      "Late=second section\r\n"
      "[Last]\r\n"
      "Final=no line break";
  ASSERT_TRUE(system.files.WriteFile(path, {content}));
  ASSERT_TRUE(system.files.WriteFile(windowsPath, {"[Here]\r\nKey=in the Windows folder\r\n"}));
  // The lookups mix the case of section and key names and include a missing key and a missing
  // section.
  const std::pair<std::string, std::string> keys[] = {{"Setup", "Path"},    {"SETUP", "tabbed"}, {"Setup", "Quoted"},
                                                      {"Setup", "Single"},  {"Setup", "Equals"}, {"Setup", "Long"},
                                                      {"Spaced", "Key"},    {"Setup", "Late"},   {"Last", "Final"},
                                                      {"Setup", "Missing"}, {"None", "Path"}};
  std::vector<test::TLine> lines = {Set("INI", path)};
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    lines.push_back({"Get INI File Settings", {"V" + std::to_string(i), "$INI$", keys[i].first, keys[i].second}});
  }
  lines.push_back({"Get INI File Settings", {"BARE", windowsIni, "Here", "Key"}});
  lines.push_back({"Get INI File Settings", {"ABSENT", folder + "absent.ini", "Here", "Key"}});
  runner.Run(lines);
  // Each result is compared with what the system's own reader gives for the same file, not with
  // fixed text.
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(runner.Value("V" + std::to_string(i)), SystemIniValue(path, keys[i].first, keys[i].second))
        << keys[i].first << " " << keys[i].second;
  }
  // Index 5 is "Long": its 300 characters are cut to 259, as the system does.
  EXPECT_EQ(runner.Value("V5"), std::string(259, 'v'));
  EXPECT_EQ(runner.Value("BARE"), "in the Windows folder");
  // A file that does not exist gives an empty value.
  EXPECT_EQ(runner.Value("ABSENT"), "");
  system.files.RemoveFile(path);
  system.files.RemoveFile(windowsPath);
}

}  // namespace
}  // namespace corvane
