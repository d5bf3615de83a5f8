// Programs started through the shell, as "Run Program" starts them.
#pragma once

#include <optional>

#include "platform/win_handles.h"
#include "script/program_runner.h"

namespace corvane {

// The verb "open" first, then the file's default verb; the shell's error
// boxes are suppressed. The process, or an empty handle for a launch the
// shell handed to a running program; none when both launches failed. The
// calling thread must have COM initialised.
std::optional<TKernelHandle> LaunchThroughShell(const TProgramStart& start);

class TShellProgramRunner final : public TProgramRunner {
public:
  // Waiting checks the process once a second.
  std::optional<uint32_t> Run(const TProgramStart& start) override;
};

}  // namespace corvane
