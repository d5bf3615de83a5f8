/*
 * Registers the service, share and access commands over the manager and security members, and the
 * web server commands over the automation member.
 */
#include "platform/actions/windows_service_commands.h"

#include "actions/web_server_commands.h"

namespace corvane {

TWindowsServiceCommands::TWindowsServiceCommands(TCommandTable& table) : services_{manager_, security_} {
  RegisterServiceCommands(table, services_);
  RegisterWebServerCommands(table, automation_);
}

}  // namespace corvane
