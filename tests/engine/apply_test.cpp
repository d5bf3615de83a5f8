// "Apply Changes" of a real package under Wine, through setup.exe: what the
// script reached is installed and nothing else, the product is cached and
// registered, its cached copy removes it again, a failing package and a
// cancel before the installer report themselves, and the log starts with
// the engine's header.
#include <windows.h>
#include <msi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/setup_folder.h"

namespace {

using corvane::test::Exists;
using corvane::test::FixturePath;
using corvane::test::ReadAll;
using corvane::test::TSetupFolder;
using corvane::test::WinePathOf;

constexpr const char* kProductCode = "{C0A9A1E5-7D3B-4E52-9A61-0B1C2D3E4F01}";
constexpr const char* kRevisionCode = "{C0A9A1E5-7D3B-4E52-9A61-0B1C2D3EB001}";
constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Apply Test";
constexpr const char* kIdentityKey = "SOFTWARE\\Tessaly\\Corvane\\Ident.Cache\\{C0A9A1E5-7D3B-4E52-9A61-0B1C2D3E4F01}";
constexpr const char* kSettingKey = "Software\\Corvane Apply";
constexpr unsigned long kAsExpected = 77;

std::string ShellFolder(int csidl) {
  std::string path(MAX_PATH, '\0');
  SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path.data());
  path.resize(path.find('\0'));
  return path;
}

std::string InstalledFile(const char* name) { return ShellFolder(CSIDL_LOCAL_APPDATA) + "\\CorvaneApply\\" + name; }

// The current user's maintenance folder: not an administrator's setup.
std::string MaintenanceFolder() {
  std::string desktop = ShellFolder(CSIDL_DESKTOP);
  return desktop.substr(0, desktop.find_last_of('\\') + 1) + "Application Data\\" + kRevisionCode + "\\";
}

std::string RegistryString(HKEY root, const char* key, const char* value) {
  char text[2048] = {};
  DWORD size = sizeof(text);
  if (RegGetValueA(root, key, value, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) return "<missing>";
  return text;
}

bool KeyExists(HKEY root, const char* key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

// The text the engine stores for an installer code: the system's message
// without its trailing period and line break.
std::string ErrorText(unsigned code) {
  char text[1024] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof(text),
                 nullptr);
  std::string message = text;
  while (!message.empty() && (message.back() == '.' || static_cast<unsigned char>(message.back()) <= ' ')) {
    message.pop_back();
  }
  return message;
}

std::string Utf16(const std::string& text) {
  std::string wide;
  for (char c : text)
    wide += {c, '\0'};
  return wide;
}

class ApplyChanges : public testing::Test {
protected:
  void SetUp() override {
    setup.Put(FixturePath("engine_apply.exe"), "demo.exe");
    setup.Put(FixturePath("engine_resource.7z"), "demo.res");
    setup.Put(FixturePath("apply_package.msi"), "demo.msi");
    setup.Put(WinePathOf(CORVANE_KEL_DLL), "kel.dll");
  }
  // Whatever a test left: the product, its cache and its entries.
  void TearDown() override {
    if (MsiQueryProductStateA(kProductCode) == INSTALLSTATE_DEFAULT) {
      MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
      MsiConfigureProductA(kProductCode, INSTALLLEVEL_DEFAULT, INSTALLSTATE_ABSENT);
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, kUninstallKey);
    RegDeleteKeyA(HKEY_CURRENT_USER, kIdentityKey);
    const std::string m = MaintenanceFolder();
    for (const char* name :
         {"demo.exe", "demo.msi", "demo.res", "kel.dll", "demo.dat", "demo.par", "demo.lan", "instance.dat"}) {
      DeleteFileA((m + name).c_str());
    }
    DeleteFileA((m + "data\\" + kProductCode).c_str());
    RemoveDirectoryA((m + "data").c_str());
    RemoveDirectoryA(m.c_str());
  }

  // Runs a setup silently; "" when it ended as the script expected.
  static std::string Run(const std::string& program, std::vector<std::string> arguments) {
    // A per-user setup, whether or not Wine's user counts as an administrator.
    arguments.insert(arguments.begin(), {"/s", "ALLUSERS=FALSE"});
    corvane::test::TRunRequest request;
    request.program = program;
    request.arguments = std::move(arguments);
    const corvane::test::TRunResult result = corvane::test::RunProgram(request);
    if (!result.started || result.timedOut) return "did not run: " + result.error;
    if (result.exitCode == kAsExpected) return "";
    return "exit code " + std::to_string(result.exitCode);
  }
  std::string RunSetup(std::vector<std::string> arguments) {
    return Run(setup.Path() + "demo.exe", std::move(arguments));
  }

  TSetupFolder setup;
};

TEST_F(ApplyChanges, FirstInstallPutsWhatTheScriptReachedInPlaceAndRegistersTheProduct) {
  const std::string log = setup.Path() + "logs\\apply.log";
  ASSERT_EQ(RunSetup({"/l=" + log, "EXPECT_RESULT=COMPLETE", "PADDING=" + std::string(8000, 'x')}), "");

  EXPECT_EQ(MsiQueryProductStateA(kProductCode), INSTALLSTATE_DEFAULT);
  EXPECT_TRUE(Exists(InstalledFile("chosen.txt")));
  EXPECT_FALSE(Exists(InstalledFile("skipped.txt")));
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kSettingKey, "Chosen"), "picked");

  const std::string m = MaintenanceFolder();
  for (const char* name : {"demo.exe", "demo.msi", "demo.res", "kel.dll", "demo.dat", "demo.par", "instance.dat"}) {
    EXPECT_TRUE(Exists(m + name)) << m + name;
  }
  EXPECT_FALSE(Exists(m + "demo.lan"));
  EXPECT_EQ(ReadAll(m + "instance.dat"), std::string(kProductCode) + "\r\n" + kRevisionCode + "\r\nApply Test\r\n");
  EXPECT_NE(ReadAll(m + "demo.par").find("AFILES0\r\nTRUE\r\n"), std::string::npos);

  const std::string program = m + "demo.exe";
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kUninstallKey, "DisplayIcon"), program);
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kUninstallKey, "DisplayName"), "Apply Test");
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kUninstallKey, "UninstallString"),
            "\"" + program + "\" REMOVE=TRUE MODIFY=FALSE");
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kUninstallKey, "ModifyPath"), program);
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kUninstallKey, "Publisher"), "Corvane Test Maker");
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kUninstallKey, "Contact"), "help@corvane.test");
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kUninstallKey, "HelpLink"), "http://corvane.test/help");
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kUninstallKey, "URLUpdateInfo"), "http://corvane.test/update");
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kUninstallKey, "Comments"), "Installed by the apply test");
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kIdentityKey, nullptr), m);

  // The log: the engine's header in UTF-16LE, every line followed by an
  // empty one. Wine's installer writes its own log from the file's start
  // although the engine asks it to append, so the header's first lines are
  // overwritten here; PADDING keeps its end beyond what Wine writes.
  const std::string logText = ReadAll(log);
  const std::string guidSection =
      Utf16("*** GUID ***\r\n\r\n" + std::string(kProductCode) + "\r\n\r\n*** Data Directory ***\r\n\r\n");
  const std::size_t guid = logText.find(guidSection);
  ASSERT_NE(guid, std::string::npos);
  EXPECT_NE(logText.find(Utf16("\r\n\r\n*** MSI Directory ***\r\n\r\n"), guid), std::string::npos);
  // No transfer file left in the temporary folder.
  EXPECT_FALSE(Exists(corvane::test::TempFolder() + kProductCode));
}

TEST_F(ApplyChanges, CachedCopyRepairsFromItsSourcesThenRemovesTheProductItsFolderAndItsEntries) {
  ASSERT_EQ(RunSetup({}), "");
  const std::string m = MaintenanceFolder();
  ASSERT_TRUE(Exists(m + "demo.exe"));
  DeleteFileA(InstalledFile("chosen.txt").c_str());
  // The cached copy runs in maintenance; its data folder lacks the setup's
  // marker, and a silent run does not ask for the sources.
  ASSERT_EQ(Run(m + "demo.exe", {"EXPECT_RESULT=CANCEL",
                                 "EXPECT_LASTERROR=Original setup sources required to complete operation, "
                                 "sources not found"}),
            "");
  EXPECT_FALSE(Exists(InstalledFile("chosen.txt")));
  // With the marker where it looks, it repairs from its saved properties.
  CreateDirectoryA((m + "data").c_str(), nullptr);
  std::ofstream(m + "data\\" + kProductCode).put('\n');
  ASSERT_EQ(Run(m + "demo.exe", {}), "");
  EXPECT_TRUE(Exists(InstalledFile("chosen.txt")));

  ASSERT_EQ(Run(m + "demo.exe", {"INSTALL=FALSE", "UNINSTALL=TRUE"}), "");
  EXPECT_NE(MsiQueryProductStateA(kProductCode), INSTALLSTATE_DEFAULT);
  EXPECT_FALSE(Exists(InstalledFile("chosen.txt")));
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kSettingKey, "Chosen"), "<missing>");
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kUninstallKey));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kIdentityKey));
  // The folder is gone; where the running copy could not delete itself it
  // went aside to "~0", left for the restart.
  EXPECT_FALSE(Exists(m));
  const std::string aside = m.substr(0, m.find_last_of('\\', m.size() - 2) + 1) + "~0";
  if (Exists(aside)) {
    EXPECT_TRUE(Exists(aside + "\\demo.exe")) << aside;
    for (const char* name : {"demo.exe", "kel.dll"})
      DeleteFileA((aside + "\\" + name).c_str());
    RemoveDirectoryA(aside.c_str());
  }
}

TEST_F(ApplyChanges, FailingPackageReportsTheSystemsTextAndRegistersNothing) {
  ASSERT_EQ(RunSetup({"FAIL=TRUE", "EXPECT_RESULT=ERROR", "EXPECT_LASTERROR=" + ErrorText(ERROR_INSTALL_FAILURE)}), "");
  EXPECT_NE(MsiQueryProductStateA(kProductCode), INSTALLSTATE_DEFAULT);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kUninstallKey));
  EXPECT_FALSE(Exists(MaintenanceFolder()));
  EXPECT_FALSE(Exists(corvane::test::TempFolder() + kProductCode));
}

TEST_F(ApplyChanges, CancelBeforeTheInstallerMakesNoInstallerCall) {
  const std::string log = setup.Path() + "cancel.log";
  ASSERT_EQ(RunSetup({"/l=" + log, "CANCELFIRST=TRUE", "EXPECT_RESULT=CANCEL"}), "");
  EXPECT_NE(MsiQueryProductStateA(kProductCode), INSTALLSTATE_DEFAULT);
  EXPECT_FALSE(Exists(log));  // the installer was never asked to log
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kUninstallKey));
  EXPECT_FALSE(Exists(corvane::test::TempFolder() + kProductCode));
}

}  // namespace
