// What the engine holds for the whole process and every part shares: the
// message table, the flags, the progress state and the variable store.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/case_mapping.h"
#include "core/message_table.h"
#include "script/deferred_records.h"
#include "script/engine_flags.h"
#include "script/progress_state.h"
#include "script/variable_store.h"

namespace corvane {

// What the run takes from the command line.
struct TStartOptions {
  bool silent = false;
  std::string selfExtractorPath = {};  // /m=
  std::string logPath = {};            // /l=
  std::string cachedSetupFolder = {};  // /p=: where Apply Changes and Apply Patch find the cached setup
  std::string archiveKey = {};         // /k=: the password of downloaded media archives
  std::string argumentsText = {};      // the command line less the program path
  std::vector<std::pair<std::string, std::string>> overrides = {};  // NAME=VALUE, in order
};

struct TEngineContext {
  // Variable names match by the portable mapping of the code page, or by
  // letterCase (the system's), which must outlive the context.
  explicit TEngineContext(TStartOptions startOptions);
  TEngineContext(TStartOptions startOptions, const TCaseMapping& letterCase);

  const TStartOptions options;
  TMessageTable messages;
  TEngineFlags flags;
  TProgressState progress;
  TVariableStore store;
  TDeferredRecords deferred;
};

}  // namespace corvane
