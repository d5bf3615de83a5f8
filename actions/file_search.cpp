/*
 * Walks a folder tree through TFileSystem::Find and collects the matching file paths, plus
 * subfolder paths when asked. A TSearchState shared with another thread carries progress and the
 * stop request. The same search drives recursive deletion, which repeats removal passes until the
 * number of matches stops changing. IsSafeDeletionPattern checks that a deletion pattern names a
 * folder below a drive root.
 */
#include "actions/file_search.h"

#include <ranges>

#include "core/path_text.h"

namespace corvane {
namespace {

// The counter wraps to 0 after 100, matching a 0 to 100 progress range.
constexpr std::int64_t kCounterSteps = 101;

class TFolderSearch {
public:
  TFolderSearch(TFileSystem& files, const TSearchRequest& request, TSearchState* state)
      : files_(files), request_(request), state_(state), mask_(FileNamePart(request.pattern)) {}

  std::vector<std::string> Run() {
    // Folders carry a trailing separator throughout, since "*", masks and names are appended to
    // them directly.
    Search(std::string(FolderPart(request_.pattern)));
    return std::move(found_);
  }

private:
  bool Stopped() const { return state_ && state_->StopRequested(); }

  void Search(const std::string& folder) {
    if (state_) state_->EnterFolder();
    // The first listing takes every entry, so subfolders are found whatever the mask.
    const std::vector<TFoundEntry> entries = files_.Find(folder + "*");
    for (const TFoundEntry& entry : entries) {
      if (Stopped()) return;
      if (!entry.folder) continue;
      const std::string path = folder + entry.name;
      // A subfolder's contents enter the result before the subfolder's own path.
      if (request_.subfolders && !entry.link) Search(path + "\\");
      if (request_.includeFolders) found_.push_back(path);
    }
    // A mask that matches every name finds what the folder's listing found.
    const bool everyName = mask_ == "*" || mask_ == "*.*";
    // Any other mask needs a second listing.
    for (const TFoundEntry& entry : everyName ? entries : files_.Find(folder + std::string(mask_))) {
      if (Stopped()) return;
      if (entry.folder) continue;
      found_.push_back(folder + entry.name);
      if (state_) state_->Found(found_.back());
    }
  }

  TFileSystem& files_;
  const TSearchRequest& request_;
  TSearchState* state_;
  const std::string_view mask_;
  std::vector<std::string> found_;
};

// A step that names no folder of its own: Windows drops trailing dots and
// blanks, so "..." or " " lead where "." does.
bool IsPlaceholderStep(std::string_view step) { return step.find_first_not_of(". ") == std::string_view::npos; }

}  // namespace

TSearchState::TProgress TSearchState::Progress() const {
  const std::lock_guard guard(lock_);
  return progress_;
}

void TSearchState::EnterFolder() {
  const std::lock_guard guard(lock_);
  // Example: a counter at 100 goes back to 0.
  progress_.counter = (progress_.counter + 1) % kCounterSteps;
}

void TSearchState::Found(const std::string& path) {
  const std::lock_guard guard(lock_);
  progress_.currentPath = path;
}

std::vector<std::string> SearchFiles(TFileSystem& files, const TSearchRequest& request, TSearchState* state) {
  return TFolderSearch(files, request, state).Run();
}

bool IsSafeDeletionPattern(std::string_view pattern) {
  const std::string_view drive = DrivePart(pattern);
  const std::string_view folder = FolderPart(pattern);
  // The folder part must start with a backslash right after the drive; a folder that is just the
  // drive, or just its root, fails here or below.
  if (drive.empty() || folder.size() <= drive.size() || folder[drive.size()] != '\\') return false;
  bool namesFolder = false;
  for (const auto step : std::views::split(folder.substr(drive.size()), '\\')) {
    const std::string_view name(step.begin(), step.end());
    if (name.empty()) continue;
    // A step of only dots and blanks rejects the pattern even after real steps, since ".." can
    // climb back towards the root.
    if (IsPlaceholderStep(name)) return false;
    namesFolder = true;
  }
  return namesFolder;
}

void DeleteFilesRecursive(TFileSystem& files, const std::string& pattern) {
  const TSearchRequest request{pattern, true, true};
  std::vector<std::string> found = SearchFiles(files, request);
  for (;;) {
    // Each pass removes the files, then any folders that are empty by now, in reverse of the found
    // order.
    for (const std::string& path : std::views::reverse(found))
      files.RemoveFile(path);
    for (const std::string& path : std::views::reverse(found))
      files.RemoveEmptyFolder(path);
    std::vector<std::string> again = SearchFiles(files, request);
    // A pass that leaves as many matches as before changed nothing, so the loop ends; an empty
    // result also ends it at once.
    if (again.size() == found.size()) return;
    found = std::move(again);
  }
}

}  // namespace corvane
