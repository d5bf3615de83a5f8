#include "platform/launcher/engine_commands.h"

#include "actions/deferred_changes.h"
#include "dialogs/feature_commands.h"
#include "installer/product_instance.h"
#include "script/core_commands.h"

namespace corvane {

TEngineCommands::TEngineCommands(TWindowsSystem& system, TFeatureModel& features, TProductInstance& instance)
    : stringServices_{system.letterCase, system.files, system.facts}, archiveCommands_(table_, system.files) {
  RegisterCoreCommands(table_);
  RegisterStringCommands(table_, stringServices_);
  RegisterDeferredChangeCommands(table_, mediaStep_);
  RegisterFeatureCommands(table_, features);
  RegisterInstanceCommands(table_, instance);
}

}  // namespace corvane
