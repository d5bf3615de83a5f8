// "Check Service", "Create Share", "Delete Share" and "Set Access Control".
#pragma once

#include "actions/security_component.h"
#include "actions/service_system.h"

namespace corvane {

class TCommandTable;

// What the commands use for the whole engine process; it must outlive the
// command table they are registered in.
struct TServiceCommandServices {
  TServiceManager& services;
  TSecurityComponent& security;
};

// "Set Access Control" secures, of the kinds its lines 12 to 16 name, the
// last one true. With none of them true it changes nothing: a name alone
// could mean a file, a share and a service at once.
void RegisterServiceCommands(TCommandTable& table, TServiceCommandServices& services);

}  // namespace corvane
