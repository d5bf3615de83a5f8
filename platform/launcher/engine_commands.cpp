/*
 * Builds the engine's command table. The constructor creates the service objects, each borrowing
 * the system, the product instance or earlier members, and then registers the core, string,
 * registry, file, system-info, deferred-change, feature, instance, apply and page commands into
 * table_. TInstanceMediaPlaces tells the web-media code where fetched media belongs by reading the
 * product instance.
 */
#include "platform/launcher/engine_commands.h"

#include "actions/deferred_changes.h"
#include "dialogs/feature_commands.h"
#include "installer/product_instance.h"
#include "launcher/language_codes.h"
#include "platform/system_library.h"
#include "script/core_commands.h"

namespace corvane {

// Moves the instance's data folder to its maintenance folder first. It then returns DataFolder as
// the instance reports it after the move, not the computed maintenance path.
std::string TInstanceMediaPlaces::FollowScope(TRunContext& run) {
  instance_.MoveDataFolder(instance_.MaintenanceFolder(run));
  return instance_.DataFolder();
}

std::string TInstanceMediaPlaces::DataFolder() const { return instance_.DataFolder(); }
std::string TInstanceMediaPlaces::OfflineSource() const { return instance_.OfflineSourceFolder(); }
std::string TInstanceMediaPlaces::RevisionCode() const { return instance_.Identity().revisionCode; }

// Members are built in declaration order, not in the order of this list. Each member lent to
// another must therefore be declared above the one that takes it: mediaPlaces_ before webMedia_,
// workers_ before fileServices_ and applyCommands_, and htmlPages_ and flashRegistrar_ before
// pages_. Reordering the header could hand over an object that is not built yet.
TEngineCommands::TEngineCommands(TWindowsSystem& system, TFeatureModel& features, TProductInstance& instance,
                                 TInstallerApi& installer, dialogs::TDialogPool& pool, const std::string& workFolder)
    : stringServices_{system.letterCase, system.files, system.facts},
      archiveCommands_(table_, system.files),
      programCommands_(table_, system.files),
      mediaPlaces_(instance),
      webMedia_(table_, system.files, mediaPlaces_),
      serviceCommands_(table_),
      pluginCommands_(table_, system.files, webMedia_.Step(), instance, workFolder),
      installerSystem_(system.files, system.facts),
      registryServices_{system.files, system.shellFolders},
      fileServices_{system.files, workers_},
      systemInfoServices_{system.files, system.shellFolders},
      registration_(system.files, system.registry),
      applyCommands_({installer, installerSystem_, installerBoxes_, workers_, system.SetupSystem(), webMedia_.Step(),
                      instance, features, registration_, sourcePrompt_, LanguageIdentifier}),
      pageWindows_(pool),
      htmlPages_(system.files, hotSpotActions_, pool.State().dialogFolder),
      pages_({pageWindows_, system.files, folderBrowser_, &features, pool.State().dialogFolder, &htmlPages_,
              &flashRegistrar_, SystemFolder()}) {
  // pages_ already holds pageWindows_. The link back is made here in the body because only now do
  // both exist.
  pageWindows_.ReportTo(pages_);
  RegisterCoreCommands(table_);
  RegisterStringCommands(table_, stringServices_);
  RegisterRegistryCommands(table_, registryServices_);
  RegisterFileCommands(table_, fileServices_);
  RegisterSystemInfoCommands(table_, systemInfoServices_);
  // Deferred-change commands use the same webMedia_.Step() that pluginCommands_ and applyCommands_
  // were given.
  RegisterDeferredChangeCommands(table_, webMedia_.Step());
  RegisterFeatureCommands(table_, features);
  RegisterInstanceCommands(table_, instance);
  // applyCommands_ adds its own commands. The free Register functions instead take the services
  // they need as arguments.
  applyCommands_.Register(table_);
  dialogs::RegisterPageCommands(table_, pages_);
}

}  // namespace corvane
