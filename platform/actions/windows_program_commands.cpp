/*
 * Joins the member program runner, process system and worker threads with the given file system
 * into the services, then registers the program commands on them.
 */
#include "platform/actions/windows_program_commands.h"

namespace corvane {

// services_ is declared after programs_, processes_ and workers_, so those members are already
// built when services_ takes them.
TWindowsProgramCommands::TWindowsProgramCommands(TCommandTable& table, TFileSystem& files)
    : services_{programs_, processes_, workers_, files} {
  RegisterProgramCommands(table, services_);
}

}  // namespace corvane
