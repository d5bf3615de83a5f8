// The command table of the engine: every command it runs, each handler
// registered with the services it works through.
#pragma once

#include "actions/string_commands.h"
#include "actions/unavailable_media_step.h"
#include "platform/actions/windows_system_queries.h"
#include "platform/media/windows_archive_commands.h"
#include "script/command_table.h"

namespace corvane {

class TFeatureModel;
class TProductInstance;

// The feature model and the product instance belong to the run, which uses
// them beyond the commands; both must outlive this.
class TEngineCommands {
public:
  TEngineCommands(TFeatureModel& features, TProductInstance& instance);
  TEngineCommands(const TEngineCommands&) = delete;
  TEngineCommands& operator=(const TEngineCommands&) = delete;

  TCommandTable& Table() { return table_; }

private:
  TCommandTable table_;
  TWindowsSystemQueries systemQueries_;
  TStringCommandServices stringServices_{systemQueries_};
  TWindowsArchiveCommands archiveCommands_{table_};
  TUnavailableMediaStep mediaStep_;
};

}  // namespace corvane
