/*
 * Tests the registry and INI commands. RegistryAnswer and RegistryValueText are checked directly
 * for the text that Check Registry and Read Registry store for each read status and value type.
 * IniValue is checked for how it parses INI text. The fixture then runs script lines against the
 * runner's fake registry and the fake file system and shell folders, checking the stored variables
 * and what is left in the registry.
 */
#include "actions/registry_commands.h"

#include <gtest/gtest.h>

#include <string_view>

#include "actions/ini_text.h"
#include "script/tests/script_fixture.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/fake_shell_folders.h"

namespace corvane {
namespace {

using test::Set;

TEST(RegistryAnswer, EveryTypeAndEveryFailure) {
  // What "Check Registry" and "Read Registry" store for one read.
  const auto expect = [](TRegistryReadStatus status, const TRegistryValue& value, std::string_view check,
                         std::string_view read) {
    const TRegistryRead registryRead{status, value};
    EXPECT_EQ(RegistryAnswer(registryRead), check) << check;
    EXPECT_EQ(RegistryValueText(registryRead), read) << check;
  };
  const TRegistryValue none;
  expect(TRegistryReadStatus::NoKey, none, "NO$KEY", "");
  expect(TRegistryReadStatus::NoValue, none, "NO$VALUE", "");
  expect(TRegistryReadStatus::ReadError, none, "READ$ERROR", "");
  const auto found = [&expect](const TRegistryValue& value, std::string_view check, std::string_view read) {
    expect(TRegistryReadStatus::Found, value, check, read);
  };
  found(TRegistryValue::String("C:\\App"), "C:\\App", "C:\\App");
  found(TRegistryValue::String(""), "", "");
  found(TRegistryValue::ExpandString("%SystemRoot%\\x"), "%SystemRoot%\\x", "%SystemRoot%\\x");
  // A 32-bit number is shown signed, so 0xFFFFFFFF reads as -1 and 2^31 as -2147483648.
  found(TRegistryValue::Number32(0xFFFFFFFF), "-1", "-1");
  found(TRegistryValue::Number32(2147483648u), "-2147483648", "-2147483648");
  found(TRegistryValue::Number32(42), "42", "42");
  // Check names the kind of a binary or unsupported value, while Read stores empty for it.
  found(TRegistryValue::Binary("\x01\x02"), "BINARY$VALUE", "");
  found(TRegistryValue::MultiString({"a", "b"}), "UNKNOWN$TYPE", "");
  found(TRegistryValue::Number64(7), "UNKNOWN$TYPE", "");
  found(TRegistryValue(TRegistryType::Other, "", 8), "UNKNOWN$TYPE", "");
  // Only a whole marker word, in its own letter case, is one.
  found(TRegistryValue::String("NO$VALUE"), "NO$VALUE", "");
  found(TRegistryValue::String("no$value"), "no$value", "no$value");
  found(TRegistryValue::String("x NO$KEY"), "x NO$KEY", "x NO$KEY");
}

TEST(IniValue, SectionsKeysSpacingAndComments) {
  const std::string file =
      "\xEF\xBB\xBF; leading comment\r\n"
      "top=outside any section\r\n"
      "[Setup]\r\n"
      "Path = C:\\App \r\n"
      "\tTabbed\t=\tvalue\t\r\n"
      ";Hidden=commented\r\n"
      "Quoted=\" kept blanks \"\r\n"
      "Half=\"open\r\n"
      "Single='one'\r\n"
      "Equals=a=b\r\n"
      "Empty=\r\n"
      "NoEquals\r\n"
      "Path=second wins nothing\r\n"
      "  [ Other ]  \n"
      "Path=other\n"
      "[setup]\n"
      "Late=in a second section of the same name\n"
      "[Last]\n"
      "Final=no line break";
  struct TCase {
    std::string section, key, value;
  };
  // Section and key names ignore case and surrounding blanks, a ;-line is a comment, and values
  // are trimmed of spaces and tabs. Matching double quotes keep inner blanks, a lone quote stays,
  // single quotes are dropped, and the first = splits. The first match wins, and a later section
  // of the same name is not searched.
  const TCase cases[] = {
      {"Setup", "Path", "C:\\App"},
      {"SETUP", "path", "C:\\App"},
      {" Setup ", " Path ", "C:\\App"},
      {"Setup", "Tabbed", "value"},
      {"Setup", "Hidden", ""},
      {"Setup", ";Hidden", ""},
      {"Setup", "Quoted", " kept blanks "},
      {"Setup", "Half", "\"open"},
      {"Setup", "Single", "one"},
      {"Setup", "Equals", "a=b"},
      {"Setup", "Empty", ""},
      {"Setup", "NoEquals", ""},
      {"Setup", "Missing", ""},
      {"Setup", "top", ""},
      {"Other", "Path", "other"},
      {"Setup", "Late", ""},
      {"Last", "Final", "no line break"},
      {"Nowhere", "Path", ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(IniValue(file, c.section, c.key), c.value) << "[" << c.section << "] " << c.key;
  }
}

TEST(IniValue, AValueLongerThanTheReadersBufferIsCut) {
  const std::string value(300, 'v');
  // Only the first 259 of the 300 characters come back.
  EXPECT_EQ(IniValue("[s]\nk=" + value + "\n", "s", "k"), value.substr(0, 259));
}

class RegistryCommandsTest : public ::testing::Test {
protected:
  // Commands are registered once all members are built; Registry() gives the runner's own fake
  // registry, which the commands read and change.
  RegistryCommandsTest() { RegisterRegistryCommands(runner.commands, services); }

  test::TFakeRegistry& Registry() { return runner.host.registry; }

  test::TFakeFileSystem files;
  test::TFakeShellFolders shellFolders;
  TRegistryCommandServices services{files, shellFolders};
  test::TScriptRunner runner;
};

TEST_F(RegistryCommandsTest, ReadAndCheckStoreTheValueOrTheMarker) {
  Registry().Put(TRegistryRoot::LocalMachine, "SOFTWARE\\Maker", "Path", TRegistryValue::String("C:\\App"));
  Registry().Put(TRegistryRoot::CurrentUser, "SOFTWARE\\Maker", "", TRegistryValue::String("default"));
  Registry().Put(TRegistryRoot::ClassesRoot, ".txt", "List", TRegistryValue::MultiString({"a"}));
  // Arguments are variable, root code, key and value name. Here 2 reads LocalMachine, 1
  // CurrentUser and 0 ClassesRoot, an empty value name reads the key's default value, and the
  // unknown root 7 answers NO$KEY.
  runner.Run({Set("KEY", "SOFTWARE\\Maker"),
              {"Read Registry", {"found", "2", "$KEY$", "Path"}},
              {"Check Registry", {"checked", "2", "$KEY$", "Path"}},
              {"Read Registry", {"byDefault", "1", "$KEY$", ""}},
              {"Read Registry", {"noKey", "2", "SOFTWARE\\Nobody", "Path"}},
              {"Check Registry", {"noKeyChecked", "2", "SOFTWARE\\Nobody", "Path"}},
              {"Check Registry", {"noValue", "2", "$KEY$", "Other"}},
              {"Check Registry", {"list", "0", ".txt", "List"}},
              {"Read Registry", {"listRead", "0", ".txt", "List"}},
              {"Check Registry", {"strangeRoot", "7", "$KEY$", "Path"}}});
  EXPECT_EQ(runner.ErrorShown(), "");
  EXPECT_EQ(runner.Value("FOUND"), "C:\\App");
  EXPECT_EQ(runner.Value("CHECKED"), "C:\\App");
  EXPECT_EQ(runner.Value("BYDEFAULT"), "default");
  // Read stores empty for a missing key, where Check stores the marker.
  EXPECT_EQ(runner.Value("NOKEY"), "");
  EXPECT_EQ(runner.Value("NOKEYCHECKED"), "NO$KEY");
  EXPECT_EQ(runner.Value("NOVALUE"), "NO$VALUE");
  EXPECT_EQ(runner.Value("LIST"), "UNKNOWN$TYPE");
  EXPECT_EQ(runner.Value("LISTREAD"), "");
  EXPECT_EQ(runner.Value("STRANGEROOT"), "NO$KEY");
}

TEST_F(RegistryCommandsTest, ARootCodeThatIsNoNumberEndsTheRunButNotForDeletion) {
  runner.Run({{"Delete Registry", {"x", "SOFTWARE\\Maker", "Path", "TRUE"}},
              {"Check Registry", {"result", "two", "SOFTWARE\\Maker", "Path"}},
              test::Trace("after")});
  EXPECT_NE(runner.ErrorShown().find("Line 2: "), std::string::npos);
  EXPECT_EQ(runner.Trace(), "");
  EXPECT_TRUE(Registry().deletions.empty());
}

TEST_F(RegistryCommandsTest, DeleteRemovesAValueOrTheWholeKey) {
  Registry().Put(TRegistryRoot::LocalMachine, "SOFTWARE\\Maker", "Path", TRegistryValue::String("a"));
  Registry().Put(TRegistryRoot::LocalMachine, "SOFTWARE\\Maker", "Keep", TRegistryValue::String("b"));
  Registry().Put(TRegistryRoot::CurrentUser, "SOFTWARE\\Maker\\App\\Deep", "x", TRegistryValue::Number32(1));
  Registry().Put(TRegistryRoot::CurrentUser, "SOFTWARE\\Makers", "x", TRegistryValue::Number32(1));
  // FALSE removes only the named value. TRUE removes the whole key with its subkeys and ignores
  // the value name. Root 9 removes nothing.
  runner.Run({{"Delete Registry", {"2", "SOFTWARE\\Maker", "Path", "FALSE"}},
              {"Delete Registry", {"1", "SOFTWARE\\Maker", "ignored", "TRUE"}},
              {"Delete Registry", {"9", "SOFTWARE\\Makers", "", "TRUE"}}});
  EXPECT_EQ(runner.ErrorShown(), "");
  EXPECT_FALSE(Registry().values.contains({TRegistryRoot::LocalMachine, "SOFTWARE\\Maker", "Path"}));
  EXPECT_TRUE(Registry().values.contains({TRegistryRoot::LocalMachine, "SOFTWARE\\Maker", "Keep"}));
  EXPECT_FALSE(Registry().KeyExists({TRegistryRoot::CurrentUser, "SOFTWARE\\Maker\\App\\Deep"}));
  // SOFTWARE\Makers survives both the root 9 request and the removal of SOFTWARE\Maker, so a key
  // is not matched as a text prefix of another.
  EXPECT_TRUE(Registry().KeyExists({TRegistryRoot::CurrentUser, "SOFTWARE\\Makers"}));
}

TEST_F(RegistryCommandsTest, IniSettingsFromAFullPathOrTheWindowsFolder) {
  files.Put("C:\\App\\app.ini", "[Main]\r\nVersion=2.1\r\n");
  files.Put("C:\\Windows\\win.ini", "[Fonts]\r\nArial=arial.ttf\r\n");
  // A full path is read as given, while a bare name such as win.ini is read from C:\Windows; a
  // missing file stores empty.
  runner.Run({Set("INI", "C:\\App\\app.ini"),
              {"Get INI File Settings", {"version", "$INI$", "Main", "Version"}},
              {"Get INI File Settings", {"font", "win.ini", "Fonts", "Arial"}},
              {"Get INI File Settings", {"missing", "C:\\App\\none.ini", "Main", "Version"}}});
  EXPECT_EQ(runner.Value("VERSION"), "2.1");
  EXPECT_EQ(runner.Value("FONT"), "arial.ttf");
  EXPECT_EQ(runner.Value("MISSING"), "");
}

}  // namespace
}  // namespace corvane
