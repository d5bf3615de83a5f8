/*
 * Finds where a destination path stops existing and rebuilds it under a folder the user chose.
 * FindDestination climbs from the target towards its root to the deepest existing folder, and
 * BrowsedDestination puts the part below it under the new folder.
 */
#include "dialogs/pages/destination.h"

#include "core/path_text.h"
#include "core/text_rules.h"

namespace corvane::dialogs {

TDestination FindDestination(std::string_view target, TFileSystem& files) {
  std::string_view folder = WithoutTrailingBackslash(target);
  while (!folder.empty() && !files.FolderExists(std::string(folder))) {
    const std::string_view parent = WithoutTrailingBackslash(FolderPart(folder));
    // Stops at the root, when no shorter parent is left.
    if (parent.empty() || parent.size() >= folder.size()) break;  // the root
    folder = parent;
  }
  TDestination destination{WithTrailingBackslash(folder), ""};
  // For "C:\A\B\C" with only "C:\A" existing, the base is "C:\A\" and the remainder "B\C"; when
  // the target itself exists the base is at least as long and the remainder stays empty.
  if (destination.base.size() < target.size())
    destination.remainder = std::string(target.substr(destination.base.size()));
  return destination;
}

std::string BrowsedDestination(std::string_view target, std::string_view remainder, std::string_view folder) {
  if (folder.empty()) return "";
  if (target.empty()) target = folder;
  if (target.size() >= folder.size() && EqualIgnoringCase(target.substr(0, folder.size()), folder)) {
    return std::string(target);
  }
  return WithTrailingBackslash(folder) + std::string(remainder);
}

}  // namespace corvane::dialogs
