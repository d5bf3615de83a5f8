// The file search behind "Find All Files" and "Delete Files Recursive", and
// the deletion of a tree of files by a pattern.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_system.h"

namespace corvane {

struct TSearchRequest {
  std::string pattern;  // a folder and a file mask that may hold "*" and "?"
  bool subfolders = false;
  bool includeFolders = false;
};

// What a running search shares with the thread that shows its progress: a
// counter stepping 0 to 100 and over again, one step per folder entered, and
// the file found last, both under the lock given; and a stop request.
class TSearchState {
public:
  explicit TSearchState(std::mutex& lock) : lock_(lock) {}

  struct TProgress {
    std::int64_t counter = 0;
    std::string currentPath;
  };
  TProgress Progress() const;
  void EnterFolder();
  void Found(const std::string& path);

  void SetStopRequest(bool stop) { stop_ = stop; }
  bool StopRequested() const { return stop_; }

private:
  std::mutex& lock_;
  TProgress progress_;
  std::atomic<bool> stop_ = false;
};

// For one folder: every entry, a subfolder's own search (subfolders set)
// then its path (includeFolders set); then the files that match the mask.
// Links to folders are listed but never searched. A stop request ends the
// search with what it has found.
std::vector<std::string> SearchFiles(TFileSystem& files, const TSearchRequest& request, TSearchState* state = nullptr);

// A pattern whose folder is a folder below a drive's root, written out from
// the drive on: the only kind whose tree may be deleted. An empty pattern, a
// relative one, a root or a "." or ".." step could name a whole drive.
bool IsSafeDeletionPattern(std::string_view pattern);

// The matching files of the tree, and the folders left empty, one level of
// nesting per pass; the pattern's own folder stays.
void DeleteFilesRecursive(TFileSystem& files, const std::string& pattern);

}  // namespace corvane
