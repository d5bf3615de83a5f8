/*
 * Builds the dotted text of a four-part version, each part in plain decimal.
 */
#include "core/file_version.h"

namespace corvane {

std::string TFileVersion::Text() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) + "." +
         std::to_string(build);
}

}  // namespace corvane
