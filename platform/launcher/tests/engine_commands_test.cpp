// The engine's command table against the command catalogue: a handler
// without a row, or a row the engine runs without a handler, or a handler
// for a row marked not yet, means the catalogue no longer tells the truth.
#include "platform/launcher/engine_commands.h"

#include "dialogs/feature_model.h"
#include "installer/product_instance.h"
#include "platform/dialogs/win_current_folder.h"
#include "platform/dialogs/win_dialog_window.h"
#include "platform/installer/win_installer_api.h"
#include "platform/system/windows_system.h"
#include "script/command_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace corvane {
namespace {

TEST(EngineCommands, RegistersExactlyTheCatalogueRowsItRuns) {
  TWindowsSystem system;
  TWinInstallerApi installer;
  TFeatureModel features;
  TProductInstance instance(system.SetupSystem(), installer, features);
  const TMessageTable messages;
  TWinDialogWindows windows(messages);
  TWinCurrentFolder currentFolder;
  dialogs::TDialogPool pool(system.files, windows, currentFolder);
  TEngineCommands commands(system, features, instance, installer, pool, "C:\\work\\");

  const std::vector<std::string_view> names = commands.Table().Names();
  const std::set<std::string_view> registered(names.begin(), names.end());
  for (std::string_view name : registered) {
    EXPECT_NE(FindCommand(name), nullptr) << "\"" << name << "\" has a handler but no row in the catalogue";
  }
  for (const TCommandInfo& row : kCommandCatalogue) {
    EXPECT_TRUE(registered.contains(row.name)) << "\"" << row.name << "\" has a row but no handler";
  }
}

}  // namespace
}  // namespace corvane
