// The service, share, access and web server commands with their Windows
// services.
#pragma once

#include "actions/service_commands.h"
#include "platform/actions/windows_automation.h"
#include "platform/actions/windows_security_component.h"
#include "platform/actions/windows_service_manager.h"

namespace corvane {

class TCommandTable;

// Registers the commands, which use it while the script runs. Made on the
// interpreter's thread.
class TWindowsServiceCommands {
public:
  explicit TWindowsServiceCommands(TCommandTable& table);
  TWindowsServiceCommands(const TWindowsServiceCommands&) = delete;
  TWindowsServiceCommands& operator=(const TWindowsServiceCommands&) = delete;

private:
  TWinServiceManager manager_;
  TWinSecurityComponent security_;
  TWinAutomation automation_;
  TServiceCommandServices services_;
};

}  // namespace corvane
