// The folders the shell keeps for users and programs.
#pragma once

#include <string>

namespace corvane {

enum class TShellFolder {
  Desktop,        // the current user's
  CommonDesktop,  // all users'
  ProgramFiles,
  CommonProgramFiles,
  Documents,     // the current user's
  AppData,       // the current user's roaming application data
  LocalAppData,  // the current user's local application data
  Windows,       // where the system keeps its own files and INI files
};

class TShellFolders {
public:
  virtual ~TShellFolders() = default;
  // Without a trailing backslash; empty when the shell cannot give it.
  virtual std::string Path(TShellFolder folder) = 0;
  // The same for a special folder named by the system's identifier (CSIDL),
  // as scripts number them.
  virtual std::string SpecialFolder(int identifier) = 0;
};

}  // namespace corvane
