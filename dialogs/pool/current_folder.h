// The process's current folder. A dialog file is read and its windows made
// with its own folder current, so that the file names its controls hold
// (a clip, a folder) resolve beside it.
#pragma once

#include <string>

namespace corvane::dialogs {

class TCurrentFolder {
public:
  virtual ~TCurrentFolder() = default;
  virtual std::string Get() = 0;
  // False when the folder cannot be made current.
  virtual bool Set(const std::string& folder) = 0;
};

// The folder current for a scope, the one before it restored after.
class TCurrentFolderScope {
public:
  TCurrentFolderScope(TCurrentFolder& current, const std::string& folder) : current_(current), before_(current.Get()) {
    current_.Set(folder);
  }
  ~TCurrentFolderScope() { current_.Set(before_); }
  TCurrentFolderScope(const TCurrentFolderScope&) = delete;
  TCurrentFolderScope& operator=(const TCurrentFolderScope&) = delete;

private:
  TCurrentFolder& current_;
  std::string before_;
};

}  // namespace corvane::dialogs
