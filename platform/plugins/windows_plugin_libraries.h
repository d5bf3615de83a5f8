// Plug-in libraries on Windows: loaded by full path for one command, their
// RunTimeExecute called twice under a crash guard.
#pragma once

#include "script/plugin_command.h"

namespace corvane {

class TWindowsPluginLibraries final : public TPluginLibraries {
public:
  // A path that is not a full one is never handed to the loader, which would
  // search for it; a crash inside the library counts as a failed call.
  std::optional<std::string> Execute(TPluginCall& call) override;
};

}  // namespace corvane
