// The shell's folders on Windows; a folder cannot move while the engine
// runs, so each is asked once.
#pragma once

#include <map>

#include "core/shell_folders.h"

namespace corvane {

class TWindowsShellFolders final : public TShellFolders {
public:
  std::string Path(TShellFolder folder) override;
  std::string SpecialFolder(int identifier) override;

private:
  std::map<TShellFolder, std::string> known_;
};

}  // namespace corvane
