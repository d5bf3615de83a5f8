// The command table of the engine: every command it runs, each handler
// registered with the services it works through.
#pragma once

#include <string>

#include "actions/file_commands.h"
#include "actions/registry_commands.h"
#include "actions/string_commands.h"
#include "actions/system_settings.h"
#include "dialogs/pages/wizard_pages.h"
#include "dialogs/pool/dialog_pool.h"
#include "platform/actions/windows_program_commands.h"
#include "platform/actions/windows_service_commands.h"
#include "platform/dialogs/flash_players.h"
#include "platform/dialogs/win_hot_spot_actions.h"
#include "platform/dialogs/win_page_windows.h"
#include "platform/installer/win_apply_services.h"
#include "platform/media/windows_archive_commands.h"
#include "platform/media/windows_web_media.h"
#include "platform/plugins/windows_plugin_commands.h"
#include "platform/windows_workers.h"
#include "platform/system/windows_system.h"
#include "script/command_table.h"

namespace corvane {

class TFeatureModel;
class TProductInstance;

// Where the instance keeps the media it fetches.
class TInstanceMediaPlaces final : public TMediaPlaces {
public:
  explicit TInstanceMediaPlaces(TProductInstance& instance) : instance_(instance) {}
  std::string FollowScope(TRunContext& run) override;
  std::string DataFolder() const override;
  std::string OfflineSource() const override;
  std::string RevisionCode() const override;

private:
  TProductInstance& instance_;
};

// The system, the feature model, the product instance and the dialog pool
// belong to the run, which uses them beyond the commands; they must outlive
// this. Plug-in libraries without a media folder are taken from the work
// folder.
class TEngineCommands {
public:
  TEngineCommands(TWindowsSystem& system, TFeatureModel& features, TProductInstance& instance, TInstallerApi& installer,
                  dialogs::TDialogPool& pool, const std::string& workFolder);
  TEngineCommands(const TEngineCommands&) = delete;
  TEngineCommands& operator=(const TEngineCommands&) = delete;

  TCommandTable& Table() { return table_; }
  // The wizard pages follow the run from its first command to its end.
  TRunHook& Pages() { return pages_; }

private:
  TCommandTable table_;
  TStringCommandServices stringServices_;
  TWindowsArchiveCommands archiveCommands_;
  TWindowsProgramCommands programCommands_;
  TInstanceMediaPlaces mediaPlaces_;
  TWindowsWebMedia webMedia_;
  TWindowsServiceCommands serviceCommands_;
  TWindowsPluginCommands pluginCommands_;
  TWinInstallerSystem installerSystem_;
  TWinInstallerMessageBoxes installerBoxes_;
  TWindowsWorkerThreads workers_;
  TRegistryCommandServices registryServices_;
  TFileCommandServices fileServices_;
  TSystemInfoServices systemInfoServices_;
  TWinRegistrationSystem registration_;
  TWinSourceFolderPrompt sourcePrompt_;
  TApplyCommands applyCommands_;
  TWinPageWindows pageWindows_;
  TWinFolderBrowser folderBrowser_;
  TWinHotSpotActions hotSpotActions_;
  dialogs::THtmlPages htmlPages_;
  TWinServerRegistrar flashRegistrar_;
  dialogs::TWizardPages pages_;
};

}  // namespace corvane
