// "Get System Settings" and "Get Folder Location" against what Wine reports:
// Windows 7 Service Pack 1, US English.
#include "actions/system_settings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/system/windows_system.h"
#include "platform/system_library.h"

namespace corvane {
namespace {

class SystemSettingsOnWindows : public ::testing::Test {
protected:
  // Both helpers answer from the same TMachine, so every expectation reads the same facts,
  // registry, files and shell folders of the live system.
  std::string Setting(int code) { return SystemSettingAnswer(code, machine); }
  std::string Folder(int code, bool allUsers = false) { return FolderLocationAnswer(code, allUsers, machine); }

  TWindowsSystem system;
  // Built from the members of system, so it must be declared after system: members are initialised
  // in declaration order.
  TMachine machine{system.facts, system.registry, system.files, system.shellFolders};
};

TEST_F(SystemSettingsOnWindows, TheSystemAndItsVersion) {
  struct TCase {
    int code;
    std::string answer;
  };
  // Answers are compared as exact text, so case counts and an expected empty string must come back
  // truly empty.
  const TCase cases[] = {
      {17, "FALSE"}, {18, "TRUE"},  {21, "TRUE"}, {26, "TRUE"},  {69, "TRUE"}, {27, "TRUE"},  {28, "FALSE"},
      {1, "TRUE"},   {8, "TRUE"},   {13, "TRUE"}, {63, "ADMIN"}, {0, "TRUE"},  {65, "FALSE"},  // the tests run as a
                                                                                               // 64-bit program
      {68, "FALSE"}, {66, "FALSE"}, {59, ""},
  };
  // The code is streamed into the failure message so that a mismatch names the case that broke.
  for (const TCase& c : cases)
    EXPECT_EQ(Setting(c.code), c.answer) << c.code;
}

TEST_F(SystemSettingsOnWindows, LanguageUserAndComputer) {
  const std::string language = Setting(33);
  ASSERT_FALSE(language.empty());
  // stoul throws on a non-numeric answer, which fails the test; only the low 16 bits are compared
  // with 0x0409, so higher bits may hold anything.
  EXPECT_EQ(std::stoul(language) & 0xFFFF, 0x0409u) << language;
  EXPECT_NE(Setting(34).find("English"), std::string::npos) << Setting(34);

  std::string user(256, '\0');
  DWORD size = static_cast<DWORD>(user.size());
  ASSERT_TRUE(GetUserNameA(user.data(), &size));
  // GetUserNameA's count includes the terminating NUL, so the string is cut at the first NUL
  // rather than at size.
  user.resize(user.find('\0'));
  EXPECT_EQ(Setting(60), user);
  std::string computer(MAX_COMPUTERNAME_LENGTH + 1, '\0');
  size = static_cast<DWORD>(computer.size());
  ASSERT_TRUE(GetComputerNameA(computer.data(), &size));
  // On success GetComputerNameA's count leaves out the NUL, so it is exactly the length to keep.
  computer.resize(size);
  EXPECT_EQ(Setting(61), computer);
  EXPECT_FALSE(Setting(62).empty());
  EXPECT_GT(std::stoi(Setting(64)), 0);
}

TEST_F(SystemSettingsOnWindows, FoldersEndInABackslash) {
  char windows[MAX_PATH];
  ASSERT_GT(GetWindowsDirectoryA(windows, MAX_PATH), 0u);
  // The system call gives the folder without a trailing backslash while the answer ends in one, so
  // one is appended before comparing.
  EXPECT_EQ(Folder(25), std::string(windows) + "\\");
  EXPECT_EQ(Folder(23), SystemFolder());
  char programFiles[MAX_PATH];
  ASSERT_GT(GetEnvironmentVariableA("ProgramFiles", programFiles, MAX_PATH), 0u);
  EXPECT_EQ(Folder(20), std::string(programFiles) + "\\");
  char commonFiles[MAX_PATH];
  ASSERT_GT(GetEnvironmentVariableA("CommonProgramFiles", commonFiles, MAX_PATH), 0u);
  // With allUsers set, code 20 must answer the CommonProgramFiles folder instead of ProgramFiles.
  EXPECT_EQ(Folder(20, true), std::string(commonFiles) + "\\");
  for (int code : {2, 12, 14, 15, 17, 18, 22}) {
    for (bool allUsers : {false, true}) {
      const std::string path = Folder(code, allUsers);
      // A size above 3 rules out a bare drive root such as "C:\", which has exactly three
      // characters.
      EXPECT_TRUE(path.size() > 3 && path.back() == '\\') << code << " " << allUsers << " " << path;
    }
  }
}

}  // namespace
}  // namespace corvane
