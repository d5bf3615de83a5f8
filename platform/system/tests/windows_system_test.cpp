// The process's and the shell's answers, from Windows itself.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/system/windows_system.h"

namespace corvane {
namespace {

// Written with the raw registry calls, so ReadRegistryString is checked against data it did not
// write itself.
constexpr const char* kProbeKey = "SOFTWARE\\Corvane\\SetupSystemTest";

TEST(WindowsSystemFacts, TheFamilyAndTheProgramsOwnVersion) {
  TWindowsSystemFacts facts;
  EXPECT_EQ(facts.EngineVersion().Text(), "0.0.0.0");  // the test program has no version resource
  EXPECT_TRUE(facts.IsNtFamily());
  // Must match the shell's own answer for the current user.
  EXPECT_EQ(facts.IsAdministrator(), static_cast<bool>(IsUserAnAdmin()));
}

TEST(WindowsShellFolders, WithoutTrailingBackslash) {
  TWindowsShellFolders shell;
  for (TShellFolder folder : {TShellFolder::Desktop, TShellFolder::CommonDesktop, TShellFolder::ProgramFiles,
                              TShellFolder::CommonProgramFiles, TShellFolder::Documents, TShellFolder::AppData,
                              TShellFolder::LocalAppData, TShellFolder::Windows}) {
    const std::string path = shell.Path(folder);
    // More than three characters, so no answer is a bare drive root such as "C:\" (three
    // characters).
    EXPECT_GT(path.size(), 3u);
    // An embedded zero would show a buffer left longer than the text.
    EXPECT_EQ(path.find('\0'), std::string::npos);
    EXPECT_NE(path.back(), '\\') << path;
    // Every folder must also exist.
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
  }
}

TEST(WindowsRegistryStrings, StringsAndTheRunValue) {
  TWindowsRegistry registry;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProbeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char text[] = "\"C:\\a b\\setup.exe\" REMOVE=TRUE";
  // sizeof includes the terminating zero; the read must give back the text without it.
  RegSetValueExA(key, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text));
  const DWORD number = 7;
  RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
  RegCloseKey(key);
  EXPECT_EQ(ReadRegistryString(registry, {TRegistryRoot::CurrentUser, kProbeKey}, "UninstallString"), text);
  // A DWORD is not a string, so no text is answered.
  EXPECT_EQ(ReadRegistryString(registry, {TRegistryRoot::CurrentUser, kProbeKey}, "Number"), std::nullopt);
  EXPECT_EQ(ReadRegistryString(registry, {TRegistryRoot::CurrentUser, kProbeKey}, "Missing"), std::nullopt);
  // The same path under the local machine holds no such value.
  EXPECT_EQ(ReadRegistryString(registry, {TRegistryRoot::LocalMachine, kProbeKey}, "UninstallString"), std::nullopt);
  RegDeleteKeyA(HKEY_CURRENT_USER, kProbeKey);

  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  // Two bytes: "x" and its terminating zero.
  RegSetValueExA(key, "ABCD1234", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
  registry.DeleteValue({TRegistryRoot::CurrentUser, kRunKey}, "ABCD1234");
  registry.DeleteValue({TRegistryRoot::LocalMachine, kRunKey}, "ABCD1234");  // nothing there: no harm
  // Queried on the raw handle, so the deletion is confirmed independently of the code under test.
  EXPECT_NE(RegQueryValueExA(key, "ABCD1234", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST(WindowsSystem, FilesTextAndGuids) {
  TWindowsSystem system;
  char folder[MAX_PATH + 1] = {};
  // GetTempPathA answers with a trailing backslash, so the file name is appended directly.
  GetTempPathA(sizeof(folder), folder);
  const std::string path = std::string(folder) + "corvane-setup-system.txt";
  // Binary mode keeps "\r\n" untranslated, so the four bytes must come back unchanged.
  std::ofstream(path, std::ios::binary) << "a\r\nb";
  EXPECT_TRUE(system.files.FileExists(path));
  // The folder exists but has the directory bit, so FileExists is false.
  EXPECT_FALSE(system.files.FileExists(folder));  // a folder is no file
  EXPECT_EQ(system.files.ReadWholeFile(path), "a\r\nb");
  DeleteFileA(path.c_str());
  EXPECT_FALSE(system.files.FileExists(path));
  EXPECT_EQ(system.files.ReadWholeFile(path), std::nullopt);

  // The test expects a byte beyond ASCII to be lowered too, not only A to Z.
  EXPECT_EQ(system.letterCase.Lower("C:\\Setup \xC4.EXE"), "c:\\setup \xE4.exe");

  const std::string guid = system.facts.NewGuid();
  // 38 = 32 hex digits + 4 dashes + 2 braces.
  ASSERT_EQ(guid.size(), 38u);
  EXPECT_EQ(guid.front(), '{');
  EXPECT_EQ(guid.back(), '}');
  // The dashes come after 8, 4, 4 and 4 digits: index 9 (the brace at 0, then 8 digits), then 14,
  // 19 and 24.
  for (std::size_t dash : {9u, 14u, 19u, 24u})
    EXPECT_EQ(guid[dash], '-') << guid;
  // Upper-case hex digits only.
  EXPECT_EQ(guid.find_first_not_of("{}-0123456789ABCDEF"), std::string::npos) << guid;
  EXPECT_NE(system.facts.NewGuid(), guid);
}

}  // namespace
}  // namespace corvane
