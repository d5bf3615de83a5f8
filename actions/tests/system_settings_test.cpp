/*
 * Tests of the system setting and folder location answers computed from a machine built on fake
 * facts, registry, file system and shell folders, with one test of the commands that store these
 * answers in script variables. Each answer is text: "TRUE" or "FALSE" for checks, a value for
 * facts, and a path ending in a backslash for folders, with an empty string for an unknown code.
 * Tests change the fakes between calls and ask again through the same machine.
 */
#include "actions/system_settings.h"

#include <gtest/gtest.h>

#include "script/tests/script_fixture.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/fake_registry.h"
#include "tests/support/fake_shell_folders.h"
#include "tests/support/fake_system_facts.h"

namespace corvane {
namespace {

// machine holds the four fakes declared before it, so a change to any fake shows in the next
// answer.
class SystemSettingsTest : public ::testing::Test {
protected:
  std::string Setting(int code) { return SystemSettingAnswer(code, machine); }
  std::string Folder(int code, bool allUsers = false) { return FolderLocationAnswer(code, allUsers, machine); }

  test::TFakeSystemFacts facts;
  test::TFakeRegistry registry;
  test::TFakeFileSystem files;
  test::TFakeShellFolders shell;
  TMachine machine{facts, registry, files, shell};
};

// Memory is given in megabytes and shifted into bytes. The tables mark each threshold: 30 MB for
// code 1, 2046 for code 7, 800x600 for code 8, and 1024x768 for code 9 or 1920x1440 for code 12 in
// either orientation. 16 colour bits answer code 14 but not code 15, and 32 bits answer code 16.
TEST_F(SystemSettingsTest, MemoryScreenAndColourThresholds) {
  struct TCase {
    std::uint64_t megabytes;
    int width, height, bits;
    int code;
    std::string answer;
  };
  const TCase cases[] = {
      {30, 800, 600, 8, 1, "TRUE"},    {29, 800, 600, 8, 1, "FALSE"},   {2046, 800, 600, 8, 7, "TRUE"},
      {2045, 800, 600, 8, 7, "FALSE"}, {64, 800, 600, 8, 8, "TRUE"},    {64, 799, 600, 8, 8, "FALSE"},
      {64, 1024, 768, 8, 9, "TRUE"},   {64, 768, 1024, 8, 9, "TRUE"},   {64, 1024, 767, 8, 9, "FALSE"},
      {64, 1920, 1440, 8, 12, "TRUE"}, {64, 1440, 1920, 8, 12, "TRUE"}, {64, 1920, 1200, 8, 12, "FALSE"},
      {64, 800, 600, 16, 14, "TRUE"},  {64, 800, 600, 16, 15, "FALSE"}, {64, 800, 600, 32, 16, "TRUE"},
  };
  for (const TCase& c : cases) {
    facts.physicalMemory = c.megabytes << 20;
    facts.screen = {c.width, c.height, c.bits, 96};
    EXPECT_EQ(Setting(c.code), c.answer) << c.code << " " << c.megabytes << " " << c.width << "x" << c.height;
  }
}

// Each answer contributes its first letter, so one string compares seventeen codes per system.
// Code 27 depends on the service pack number: "Service Pack 1" counts as 1, while a non-digit or a
// different prefix ("Update Pack 9") counts as 0.
TEST_F(SystemSettingsTest, FamilyVersionsAndServicePacks) {
  struct TCase {
    bool ntFamily;
    unsigned major, minor, build;
    const char* servicePack;
    const char* answers;  // codes 17 to 32 then 69, one letter each
  };
  // Codes:                                        17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 69
  const TCase cases[] = {
      {false, 4, 10, 0x040A0898, "", "TFTTFFTFFFFFFFFFF"},        // 98
      {false, 4, 10, 0x040A08AE, "", "TFTTTFTFFFFFFFFFF"},        // 98 second edition: 4.11
      {true, 4, 10, 0x040A08AE, "", "FTTTFFTFFFFFFFFFF"},         // the rule is the 9x family's
      {false, 4, 90, 3000, "", "TFTTTTTFFFFFFFFFF"},              // Me
      {true, 4, 0, 1381, "Service Pack 6", "FTTFFFTFFFTTTTTTF"},  // NT 4.0 SP6
      {true, 5, 1, 2600, "Service Pack 3", "FTTTTTTTTFTTTFFFF"},  // XP SP3
      {true, 6, 1, 7601, "Service Pack 1", "FTTTTTTTTTTFFFFFT"},  // 7 SP1
      {true, 6, 1, 7601, "Service Pack X", "FTTTTTTTTTFFFFFFT"},  // not a digit: 0
      {true, 6, 1, 7601, "Update Pack 9", "FTTTTTTTTTFFFFFFT"},
  };
  for (const TCase& c : cases) {
    facts.osVersion = {c.ntFamily, c.major, c.minor, c.build, c.servicePack, false};
    std::string answers;
    for (int code = 17; code <= 32; ++code)
      answers += Setting(code).front();
    answers += Setting(69).front();
    EXPECT_EQ(answers, c.answers) << c.major << "." << c.minor << " " << c.servicePack;
  }
}

// Codes 37 to 52 compare the shdocvw.dll version in the folder given by special folder 37 against
// rising thresholds, so all codes from firstTrue on answer TRUE; without the file every code
// answers FALSE.
TEST_F(SystemSettingsTest, BrowserComponentThresholds) {
  struct TCase {
    std::optional<TFileVersion> version;
    int firstTrue;  // the lowest code from 37 on that answers "TRUE"; 53 for none
  };
  const TCase cases[] = {
      {TFileVersion{6, 0, 2800, 1106}, 37}, {TFileVersion{6, 0, 2800, 1105}, 38},
      {TFileVersion{5, 50, 4134, 0}, 39},  // the thresholds' minor 5 is below 5.50's
      {TFileVersion{5, 5, 4807, 2299}, 40}, {TFileVersion{4, 70, 1155, 0}, 52},
      {TFileVersion{4, 70, 1154, 9}, 53},   {std::nullopt, 53},
  };
  for (const TCase& c : cases) {
    // Cleared each time so the previous case's file cannot answer for this one.
    files.versions.clear();
    if (c.version) files.versions["C:\\Windows\\system32\\shdocvw.dll"] = *c.version;
    shell.special[37] = "C:\\Windows\\system32";
    for (int code = 37; code <= 52; ++code) {
      EXPECT_EQ(Setting(code), code >= c.firstTrue ? "TRUE" : "FALSE") << code << " " << c.firstTrue;
    }
  }
}

// Major 5 minor 1 answers web-server codes 54 to 58 but not 53. Code 36 reads the NT key on the NT
// family (empty here) and the other key on the other family. On the other family code 62 is empty
// and code 63 is always "ADMIN".
TEST_F(SystemSettingsTest, WebServerRegistryAndGroupAnswers) {
  registry.Put(TRegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\InetStp", "MajorVersion",
               TRegistryValue::Number32(5));
  registry.Put(TRegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\InetStp", "MinorVersion",
               TRegistryValue::Number32(1));
  registry.Put(TRegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\", "RegisteredOwner",
               TRegistryValue::String("Owner"));
  registry.Put(TRegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\", "RegisteredOrganization",
               TRegistryValue::String("Old Org"));
  std::string web;
  for (int code = 53; code <= 58; ++code)
    web += Setting(code).front();
  EXPECT_EQ(web, "FTTTTT");
  EXPECT_EQ(Setting(35), "Owner");
  EXPECT_EQ(Setting(36), "");
  facts.osVersion.ntFamily = false;
  EXPECT_EQ(Setting(36), "Old Org");
  EXPECT_EQ(Setting(62), "");
  EXPECT_EQ(Setting(63), "ADMIN");
  // Set back to the NT family, since otherwise code 63 answers "ADMIN" whatever the groups are.
  facts.osVersion.ntFamily = true;

  struct TGroups {
    std::set<TBuiltinGroup> groups;
    std::string word;
  };
  // The highest-ranked group present decides: Administrators, then Power Users, then Users, then
  // Guests; no group gives "ERROR".
  const TGroups groups[] = {{{TBuiltinGroup::Users, TBuiltinGroup::Administrators}, "ADMIN"},
                            {{TBuiltinGroup::Users, TBuiltinGroup::PowerUsers}, "POWER"},
                            {{TBuiltinGroup::Guests, TBuiltinGroup::Users}, "USER"},
                            {{TBuiltinGroup::Guests}, "GUEST"},
                            {{}, "ERROR"}};
  for (const TGroups& g : groups) {
    facts.groups = g.groups;
    EXPECT_EQ(Setting(63), g.word);
  }
}

// Code 0 answers "FALSE", while 59, 70 and -1 answer empty. Once the optional facts are cleared,
// the missing DPI reads "-1", the missing language reads empty, and an unknown server flag reads
// "FALSE".
TEST_F(SystemSettingsTest, FactsAsText) {
  struct TCase {
    int code;
    std::string answer;
  };
  const TCase cases[] = {
      {33, "78644233"}, {34, "English (United States)"},
      {60, "me"},       {61, "DESK"},
      {62, "HOME"},     {64, "96"},
      {65, "FALSE"},    {66, "FALSE"},
      {67, "FALSE"},    {68, "FALSE"},
      {0, "FALSE"},     {59, ""},
      {70, ""},         {-1, ""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Setting(c.code), c.answer) << c.code;
  facts.screen.dotsPerInch.reset();
  facts.systemLanguage.reset();
  facts.osVersion.server.reset();
  EXPECT_EQ(Setting(64), "-1");
  EXPECT_EQ(Setting(33), "");
  EXPECT_EQ(Setting(68), "FALSE");
}

// allUsers picks the common folder where one is seeded; code 2 still gives the personal Documents
// path, whose trailing backslash is not doubled. Code 9 comes from BootDir, code 10 from the first
// CD-ROM drive, and code 26 adds a fixed tail to the AppData value. Codes 3, 27 and 28 have
// nothing to read here and answer empty.
TEST_F(SystemSettingsTest, FolderLocationsBothScopes) {
  shell.special = {{38, "C:\\Program Files"},         {43, "C:\\Program Files\\Common Files"},
                   {0, "C:\\Users\\me\\Desktop"},     {25, "C:\\Users\\Public\\Desktop"},
                   {5, "C:\\Users\\me\\Documents\\"}, {36, "C:\\Windows"}};
  registry.Put(TRegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup", "BootDir",
               TRegistryValue::String("C:\\"));
  registry.Put(TRegistryRoot::CurrentUser, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\",
               "AppData", TRegistryValue::String("C:\\Users\\me\\AppData\\Roaming"));
  files.cdRomDrives = {"E:\\", "F:\\"};
  struct TCase {
    int code;
    bool allUsers;
    std::string path;
  };
  const TCase cases[] = {
      {20, false, "C:\\Program Files\\"},
      {20, true, "C:\\Program Files\\Common Files\\"},
      {17, false, "C:\\Users\\me\\Desktop\\"},
      {17, true, "C:\\Users\\Public\\Desktop\\"},
      {2, true, "C:\\Users\\me\\Documents\\"},
      {25, false, "C:\\Windows\\"},
      {9, false, "C:\\"},
      {10, false, "E:\\"},
      {26, false, "C:\\Users\\me\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\"},
      {3, false, ""},
      {27, false, ""},
      {28, false, ""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Folder(c.code, c.allUsers), c.path) << c.code << " " << c.allUsers;
}

// With no shell folders seeded, code 20 reads ProgramFilesDir or CommonFilesDir and a backslash is
// appended.
TEST_F(SystemSettingsTest, ProgramFoldersFallBackOnTheRegistry) {
  const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\";
  registry.Put(TRegistryRoot::LocalMachine, key, "ProgramFilesDir", TRegistryValue::String("D:\\Programs"));
  registry.Put(TRegistryRoot::LocalMachine, key, "CommonFilesDir", TRegistryValue::String("D:\\Common"));
  EXPECT_EQ(Folder(20, false), "D:\\Programs\\");
  EXPECT_EQ(Folder(20, true), "D:\\Common\\");
}

// The path is the text before the first comma of the virtual root value. The "/" root takes
// precedence over "/,", and PathWWWRoot takes precedence over both.
TEST_F(SystemSettingsTest, WebRootFromTheServerOrItsVirtualRoots) {
  const std::string roots = "SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters\\Virtual Roots\\";
  registry.Put(TRegistryRoot::LocalMachine, roots, "/,", TRegistryValue::String("d:\\web,,201"));
  EXPECT_EQ(Folder(27), "d:\\web\\");
  registry.Put(TRegistryRoot::LocalMachine, roots, "/", TRegistryValue::String("c:\\inetpub\\wwwroot,,201"));
  EXPECT_EQ(Folder(27), "c:\\inetpub\\wwwroot\\");
  registry.Put(TRegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\InetStp", "PathWWWRoot",
               TRegistryValue::String("C:\\Web Root"));
  EXPECT_EQ(Folder(27), "C:\\Web Root\\");
}

// Result names are stored upper-cased. "x18" is not a number, so the third script line reports an
// error and the following Trace never runs.
TEST(SystemInfoCommands, StoreTheAnswerAndStopOnACodeThatIsNoNumber) {
  test::TScriptRunner runner;
  test::TFakeFileSystem files;
  test::TFakeShellFolders shell;
  shell.special[38] = "C:\\Program Files";
  TSystemInfoServices services{files, shell};
  RegisterSystemInfoCommands(runner.commands, services);
  runner.Run({{"Get System Settings", {"nt", "18"}},
              {"Get Folder Location", {"Programs", "20", "FALSE"}},
              {"Get System Settings", {"bad", "x18"}},
              test::Trace("after")});
  EXPECT_EQ(runner.Value("NT"), "TRUE");
  EXPECT_EQ(runner.Value("PROGRAMS"), "C:\\Program Files\\");
  EXPECT_NE(runner.ErrorShown().find("Line 3: "), std::string::npos);
  EXPECT_EQ(runner.Trace(), "");
}

}  // namespace
}  // namespace corvane
