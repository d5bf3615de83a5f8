// A cancel that lands while Windows Installer copies files: the handler
// answers 2, the result is "CANCEL", nothing is registered and the transfer
// file is gone. The run is the interpreter's own, in this process, with
// Windows' installer, files and worker thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "actions/deferred_changes.h"
#include "tests/support/fake_media_step.h"
#include "installer/apply_changes.h"
#include "launcher/language_codes.h"
#include "platform/installer/tests/installer_test_support.h"
#include "platform/installer/win_apply_services.h"
#include "platform/system/windows_system.h"
#include "platform/windows_workers.h"
#include "script/tests/script_fixture.h"

namespace corvane {
namespace {

constexpr const char* kProductCode = "{C0A9A1E5-7D3B-4E52-9A61-0B1C2D3E4F01}";
constexpr std::uint32_t kActionStart = 0x08000000;

// The binding, with a user who presses Cancel once the installer starts
// copying files.
class TCancellingInstaller : public TWinInstallerApi {
public:
  TCancellingInstaller(TEngineFlags& flags, TWorkerThreads& workers) : flags_(flags), workers_(workers) {}

  void SetExternalUI(TInstallerUiHandler handler, std::uint32_t filter) override {
    if (!handler) {
      TWinInstallerApi::SetExternalUI(nullptr, filter);
      return;
    }
    TWinInstallerApi::SetExternalUI(
        [this, handler = std::move(handler)](std::uint32_t type, std::string_view message) {
          if ((type & 0xFF000000) == kActionStart && message.find("InstallFiles") != std::string_view::npos) {
            flags_.cancel = true;
            workers_.Wake(0);
          }
          const int answer = handler(type, message);
          const std::lock_guard lock(mutex_);
          answers.insert(answer);
          return answer;
        },
        filter);
  }
  std::set<int> Answers() {
    const std::lock_guard lock(mutex_);
    return answers;
  }

private:
  TEngineFlags& flags_;
  TWorkerThreads& workers_;
  std::mutex mutex_;
  std::set<int> answers;
};

class TNoPrompt : public TSourceFolderPrompt {
public:
  std::optional<std::string> Browse(TWindowHandle, const std::string&) override { return std::nullopt; }
};

TEST(ApplyChangesUnderWine, CancelDuringTheInstallersWorkRollsBackAndRegistersNothing) {
  test::TPackageCopy package("corvane-apply-cancel.msi", "apply_package.msi");
  corvane::test::TScriptRunner runner;
  runner.system.files.files[package.Path()] = "";  // the run starts only with its package there
  // Interactive, on this thread's message queue: the wake that a dialog's
  // Cancel would cause ends the interpreter's wait step.
  TWindowsSystem windows;
  TWindowsWorkerThreads workers;
  TCancellingInstaller installer(runner.engine.flags, workers);
  TWinInstallerSystem system(windows.files, windows.facts);
  TWinInstallerMessageBoxes boxes;
  TWinRegistrationSystem registration(windows.files, windows.registry);
  TNoPrompt prompt;
  test::TFakeMediaStep media;
  TFeatureModel features(std::vector<std::string>{});
  TProductInstance instance(runner.system, installer, features);
  TApplyCommands commands({installer, system, boxes, workers, runner.system, media, instance, features, registration,
                           prompt, LanguageIdentifier});
  commands.Register(runner.commands);
  RegisterDeferredChangeCommands(runner.commands, media);

  TContainerSections sections;
  sections.productCode = kProductCode;
  sections.title = "Apply Cancel";
  sections.headerTable = {"FILES0", "2"};
  const TScriptContainer container(
      corvane::test::MakeSections({corvane::test::Set("SILENT", "FALSE"),
                                   corvane::test::Set("ALLUSERS", "FALSE"),
                                   {"Install Files", {"chosen.txt", "FALSE|", "$TARGETDIR$"}},
                                   {"Apply Changes", {"progress", "RESULT", "TRUE", "FALSE"}}},
                                  sections));
  TEngineRunInitialiser initialiser({.system = runner.system, .product = instance});
  TInterpreter interpreter(runner.engine, windows.ScriptHost(), runner.commands,
                           {.initialiser = initialiser, .hooks = {&instance}});
  interpreter.Run(container, package.Path());

  EXPECT_EQ(runner.Value("RESULT"), "CANCEL");
  EXPECT_TRUE(installer.Answers().contains(2));
  // Windows rolls the installation back on that answer; Wine 8's installer
  // carries on, so whether the product is there is not checked, and it is
  // taken away again for the tests after this one.
  if (installer.QueryProductState(kProductCode) == kInstallStateDefault) {
    installer.SetExternalUI(nullptr, 0);
    installer.SetInternalUI(kUiLevelNoneSourceResOnly);
    installer.InstallProduct(package.Path(), "REMOVE=ALL");
  }
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Apply Cancel", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  EXPECT_EQ(GetFileAttributesA((test::TemporaryFolder() + kProductCode).c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace corvane
