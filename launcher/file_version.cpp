/*
 * Flags common controls of major version 4 older than minor 72.
 */
#include "launcher/file_version.h"

namespace corvane {

bool CommonControlsTooOld(const std::optional<TFileVersion>& version) {
  return version && version->major == 4 && version->minor < 72;
}

}  // namespace corvane
