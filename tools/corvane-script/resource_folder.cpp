/*
 * Checks whether a file exists below the author's root by walking one path part at a time and
 * matching each part against folder entries without regard to case.
 */
#include "tools/corvane-script/resource_folder.h"

#include "core/text_rules.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace corvane::authoring {
namespace {

namespace fs = std::filesystem;

// The entry of folder whose name equals name but for letter case.
std::optional<fs::path> FindEntry(const fs::path& folder, std::string_view name) {
  std::error_code error;
  // The error_code form turns a missing or unreadable folder into no match; among names that
  // differ only in case, the first one listed wins.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (EqualIgnoringCase(entry.path().filename().string(), name)) {
      return entry.path();
    }
  }
  return std::nullopt;
}

}  // namespace

bool TResourceFolder::IsFolder() const {
  std::error_code error;
  return fs::is_directory(fs::path(root_), error);
}

bool TResourceFolder::ContainsFile(std::string_view relativePath) const {
  fs::path current(root_);
  while (!relativePath.empty()) {
    const std::size_t separator = relativePath.find_first_of("\\/");
    const std::string_view part = relativePath.substr(0, separator);
    relativePath.remove_prefix(separator == std::string_view::npos ? relativePath.size() : separator + 1);
    // Skips "." parts and the empty parts left by doubled or trailing separators; ".." never
    // matches, since directory_iterator does not list it.
    if (part.empty() || part == ".") {
      continue;
    }
    std::optional<fs::path> entry = FindEntry(current, part);
    if (!entry) {
      return false;
    }
    current = std::move(*entry);
  }
  std::error_code error;
  // An empty path leaves the root itself, which is a folder, so the result is false.
  return fs::is_regular_file(current, error);
}

}  // namespace corvane::authoring
