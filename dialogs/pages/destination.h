// The destination of a page: the deepest folder of TARGETDIR that exists
// already, where folder controls open, and what a chosen folder makes of
// the destination fields.
#pragma once

#include <string>
#include <string_view>

#include "core/file_system.h"

namespace corvane::dialogs {

struct TDestination {
  std::string base;       // with a trailing backslash; empty for an empty target
  std::string remainder;  // the target below the base; empty when the target exists
};

// Looks up the target's folders from the target itself towards its root,
// stopping at the first that exists or at the root.
TDestination FindDestination(std::string_view target, TFileSystem& files);

// The text of the destination fields after the user chose folder: the
// target itself when it lies in that folder (letter case ignored), else the
// folder with the remainder below it. An empty target counts as the folder.
std::string BrowsedDestination(std::string_view target, std::string_view remainder, std::string_view folder);

}  // namespace corvane::dialogs
