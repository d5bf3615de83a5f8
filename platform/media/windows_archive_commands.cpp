/*
 * Builds the archive commands' services from the library, worker threads and program runner this
 * object owns, then registers both commands with those services.
 */
#include "platform/media/windows_archive_commands.h"

namespace corvane {

TWindowsArchiveCommands::TWindowsArchiveCommands(TCommandTable& table, TFileSystem& files)
    : services_{library_, files, workers_, programs_} {
  RegisterArchiveCommands(table, services_);
}

}  // namespace corvane
