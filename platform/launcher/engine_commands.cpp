#include "platform/launcher/engine_commands.h"

#include "actions/deferred_changes.h"
#include "dialogs/feature_commands.h"
#include "installer/product_instance.h"
#include "script/core_commands.h"

namespace corvane {

TEngineCommands::TEngineCommands(TWindowsSystem& system, TFeatureModel& features, TProductInstance& instance,
                                 const std::string& workFolder)
    : stringServices_{system.letterCase, system.files, system.facts},
      archiveCommands_(table_, system.files),
      programCommands_(table_, system.files),
      pluginCommands_(table_, system.files, mediaStep_, instance, workFolder) {
  RegisterCoreCommands(table_);
  RegisterStringCommands(table_, stringServices_);
  RegisterDeferredChangeCommands(table_, mediaStep_);
  RegisterFeatureCommands(table_, features);
  RegisterInstanceCommands(table_, instance);
}

}  // namespace corvane
