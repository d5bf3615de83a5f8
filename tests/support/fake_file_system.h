// A file system in memory: files and folders by path, letter case ignored as
// Windows does. Safe to share with worker threads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/path_text.h"
#include "core/text_rules.h"

namespace corvane::test {

// Orders keys by their upper-cased copies, so "C:\a.txt" and "c:\A.TXT" are one map entry and
// either spelling finds it.
struct TIgnoringCase {
  bool operator()(const std::string& a, const std::string& b) const { return UpperCase(a) < UpperCase(b); }
};

// Folders with or without their trailing backslash are the same.
struct TSameFolder {
  // Strips every trailing backslash, so "C:\A\" and "C:\A" both become "C:\A"; a path of
  // backslashes only becomes empty.
  static std::string_view Bare(std::string_view path) {
    while (!path.empty() && path.back() == '\\')
      path.remove_suffix(1);
    return path;
  }
  // Both sides are stripped before comparing, so inserting "C:\A\" when "C:\A" is present is a
  // duplicate, and contains or erase finds either spelling.
  bool operator()(const std::string& a, const std::string& b) const { return UpperCase(Bare(a)) < UpperCase(Bare(b)); }
};

// Contents live in files, while the write order (order_) and stamps (written_) are kept only by
// Store. Files a test places in files directly therefore have stamp 0 and are listed after every
// stored file.
class TFakeFileSystem final : public TFileSystem {
public:
  template <typename T>
  using TByPath = std::map<std::string, T, TIgnoringCase>;

  // Path to whole content; filling it directly skips the order and stamp that Put gives.
  TByPath<std::string> files;
  std::set<std::string, TSameFolder> folders;
  // These two sets use plain string order, so a source must be spelled with the same letter case
  // the code under test uses.
  std::set<std::string> failingMoves;   // sources whose move fails
  std::set<std::string> failingCopies;  // sources whose copy fails
  TByPath<TFileVersion> versions;
  TByPath<std::string> shortPaths;  // path -> short form
  TByPath<std::string> entries;     // full path -> name on disk
  std::string temporaryFolder = "C:\\Temp\\";
  // CreateTemporaryFile compares the folder with this text exactly, so another letter case or a
  // missing backslash fails.
  std::string creatableFolder = "C:\\Temp\\";  // where temporary files can be made
  // Counts ReadWholeFile calls only; OpenForReading leaves it alone.
  int reads = 0;
  // The most one read of an open file gives, so that lines span reads.
  std::size_t readChunk = 5;
  TDiskSpace diskSpace{1000, 5000};                  // of every existing folder's disk
  std::function<void()> beforeFind;                  // called, unlocked, as each Find begins
  std::set<std::string, TIgnoringCase> cdRomDrives;  // roots, "D:\\"
  // When set, copies and folder tree deletions are noted there ("copy TO",
  // "delete FOLDER"), among whatever else a test notes.
  std::vector<std::string>* journal = nullptr;

  // A file as if written now: its stamp changes, and it is listed after
  // those put before it.
  void Put(const std::string& path, std::string content) {
    const std::lock_guard guard(lock_);
    Store(path, std::move(content));
  }
  void Remove(const std::string& path) {
    const std::lock_guard guard(lock_);
    files.erase(path);
  }

  std::string TemporaryFolder() override { return temporaryFolder; }
  // Makes no file: for the creatable folder it returns folder plus prefix plus "1A.tmp", the same
  // name on each call, and nothing for any other folder.
  std::optional<std::string> CreateTemporaryFile(const std::string& folder, const std::string& prefix) override {
    if (folder != creatableFolder) return std::nullopt;
    return folder + prefix + "1A.tmp";
  }
  bool FileExists(const std::string& path) override {
    const std::lock_guard guard(lock_);
    return files.contains(path);
  }
  bool FolderExists(const std::string& path) override {
    const std::lock_guard guard(lock_);
    return folders.contains(path);
  }
  std::optional<TFileStamp> Stamp(const std::string& path) override {
    const std::lock_guard guard(lock_);
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    // A file stored through Put, WriteFile, Move or Copy carries the write count of that moment;
    // one placed in files directly has no entry, so operator[] adds one and the stamp is 0.
    return TFileStamp{found->second.size(), written_[path]};
  }
  std::optional<TFileVersion> FileVersion(const std::string& path) override { return Find(versions, path); }
  // An unknown path gives an empty text rather than nothing.
  std::string ShortPath(const std::string& path) override { return Find(shortPaths, path).value_or(""); }
  std::optional<std::string> EntryName(const std::string& path) override { return Find(entries, path); }
  std::optional<std::string> ReadWholeFile(const std::string& path) override {
    const std::lock_guard guard(lock_);
    ++reads;
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
  // Joins the parts into one content and never reports failure.
  bool WriteFile(const std::string& path, const std::vector<std::string_view>& parts) override {
    const std::lock_guard guard(lock_);
    std::string content;
    for (std::string_view part : parts)
      content += part;
    Store(path, std::move(content));
    return true;
  }
  // Reads the content as it was when opened.
  std::unique_ptr<TFileReader> OpenForReading(const std::string& path) override {
    const std::lock_guard guard(lock_);
    const auto found = files.find(path);
    if (found == files.end()) return nullptr;
    // The reader keeps its own copy of the content, so later writes and removals do not change
    // what it returns.
    return std::make_unique<TReader>(found->second, readChunk);
  }
  void RemoveFile(const std::string& path) override { Remove(path); }
  // Refuses an existing target, as Windows does.
  bool Move(const std::string& from, const std::string& to) override {
    const std::lock_guard guard(lock_);
    // The source must exist and not be listed in failingMoves; the target is stored as a fresh
    // write and listed last.
    if (!files.contains(from) || files.contains(to) || failingMoves.contains(from)) return false;
    Store(to, files[from]);
    files.erase(from);
    return true;
  }
  bool Copy(const std::string& from, const std::string& to) override {
    const std::lock_guard guard(lock_);
    // The copy is noted before the checks, so refused copies appear in the journal too.
    if (journal) journal->push_back("copy " + to);
    if (!files.contains(from) || failingCopies.contains(from)) return false;
    // Unlike Move, an existing target is overwritten, and the source's version entry, if any, goes
    // along.
    Store(to, files[from]);
    if (const auto version = versions.find(from); version != versions.end()) versions[to] = version->second;
    return true;
  }
  void ClearAttributes(const std::string&) override {}
  bool IsCdRomDrive(const std::string& root) override { return cdRomDrives.contains(root); }
  // FolderExists takes the lock itself, so this member must not hold it; a missing folder gives a
  // default TDiskSpace.
  TDiskSpace DiskSpace(const std::string& folder) override { return FolderExists(folder) ? diskSpace : TDiskSpace{}; }
  TFolderCreation CreateFolder(const std::string& folder) override {
    const std::lock_guard guard(lock_);
    // Needs no parent folder; the same folder spelled with or without its trailing backslash
    // counts as already existing.
    return folders.insert(folder).second ? TFolderCreation::Created : TFolderCreation::AlreadyExists;
  }
  bool CreateFolders(const std::string& folder) override {
    const std::lock_guard guard(lock_);
    const std::string path(TSameFolder::Bare(folder));
    // Adds every prefix that ends before a backslash, then the path itself: "C:\A\B\" adds "C:",
    // "C:\A" and "C:\A\B".
    for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
      folders.insert(path.substr(0, at));
    }
    folders.insert(path);
    return true;
  }
  std::vector<std::string> FileNames(const std::string& folder) override {
    const std::lock_guard guard(lock_);
    std::vector<std::string> names;
    // The folder must end with a backslash: with "C:\A\", "C:\A\x.txt" is in it and "C:\A\B\y.txt"
    // is not, and the name given is "x.txt".
    const auto directlyIn = [&](const std::string& path) {
      return Below(path, folder) && path.find('\\', folder.size()) == std::string::npos;
    };
    // Those put or written first, in that order; then those a test set directly.
    for (const std::string& path : order_) {
      // order_ can still hold paths of removed files, so each is checked against files first.
      if (files.contains(path) && directlyIn(path)) names.push_back(path.substr(folder.size()));
    }
    for (const auto& [path, content] : files) {
      // Files a test placed in files directly are absent from order_ and come last, in the map's
      // case-blind order.
      const bool listed = std::any_of(order_.begin(), order_.end(),
                                      [&](const std::string& put) { return EqualIgnoringCase(put, path); });
      if (!listed && directlyIn(path)) names.push_back(path.substr(folder.size()));
    }
    return names;
  }
  // Folders are those set and those holding files; they come first, then
  // the files in the order FileNames gives.
  std::vector<TFoundEntry> Find(const std::string& pattern) override {
    // Called before the lock is taken, so the callback may use other members of this class.
    if (beforeFind) beforeFind();
    const std::string folder(FolderPart(pattern));
    const std::string mask(FileNamePart(pattern));
    std::vector<TFoundEntry> found;
    std::set<std::string, TIgnoringCase> subfolders;
    {
      const std::lock_guard guard(lock_);
      const auto noteSubfolder = [&](const std::string& path) {
        // Only paths strictly inside the folder count; with no folder part nothing is noted, so
        // the result is empty.
        if (folder.empty() || !Below(path, folder) || path.size() == folder.size()) return;
        const std::size_t end = path.find('\\', folder.size());
        const bool inside = end != std::string::npos;
        // A further backslash means the path lies in a subfolder named by its next segment: with
        // folder "C:\A\", file "C:\A\B\c.txt" notes "B". A path with no further backslash counts
        // only when it is a listed folder.
        if (inside || folders.contains(path)) subfolders.insert(path.substr(folder.size(), end - folder.size()));
      };
      for (const std::string& path : folders)
        noteSubfolder(std::string(TSameFolder::Bare(path)));
      for (const auto& [path, content] : files)
        noteSubfolder(path);
    }
    // subfolders is a case-blind set, so each name appears once, sorted without regard to case.
    for (const std::string& name : subfolders) {
      if (MatchesMask(name, mask)) found.push_back({name, true});
    }
    if (folder.empty()) return found;
    // FileNames takes the lock itself, which is why the guard above ends with its own block first.
    for (std::string& name : FileNames(folder)) {
      if (MatchesMask(name, mask)) found.push_back({std::move(name), false});
    }
    return found;
  }
  bool RemoveEmptyFolder(const std::string& folder) override {
    const std::lock_guard guard(lock_);
    // Any file or folder whose path begins with the folder and a backslash keeps it; the folder's
    // own entry, being shorter, does not.
    const std::string below = std::string(TSameFolder::Bare(folder)) + "\\";
    const bool empty =
        std::none_of(files.begin(), files.end(), [&](const auto& file) { return Below(file.first, below); }) &&
        std::none_of(folders.begin(), folders.end(), [&](const std::string& path) { return Below(path, below); });
    // The erase finds the folder with or without its trailing backslash; a folder never listed
    // gives false.
    return empty && folders.erase(folder) > 0;
  }
  std::vector<std::string> FilesBelow(const std::string& folder) override {
    const std::lock_guard guard(lock_);
    std::vector<std::string> below;
    for (const auto& [path, content] : files) {
      // A plain prefix test, so the folder given should end with a backslash to keep "C:\AB\x" out
      // of "C:\A".
      if (Below(path, folder)) below.push_back(path);
    }
    return below;
  }
  void DeleteFolderTree(const std::string& folder) override {
    const std::lock_guard guard(lock_);
    if (journal) journal->push_back("delete " + folder);
    const std::string below = std::string(TSameFolder::Bare(folder)) + "\\";
    std::erase_if(files, [&](const auto& file) { return Below(file.first, below); });
    // A backslash is added to each folder before the test so that the folder itself goes as well
    // as those below it.
    std::erase_if(folders, [&](const std::string& path) { return Below(path + "\\", below); });
  }

private:
  class TReader final : public TFileReader {
  public:
    TReader(std::string content, std::size_t chunk) : content_(std::move(content)), chunk_(chunk) {}
    // Gives at most the smaller of most and the chunk: with "abcdefgh", chunk 5 and most 100,
    // reads give "abcde", "fgh", then empty text.
    std::string Read(std::size_t most) override {
      std::string bytes = content_.substr(at_, std::min(most, chunk_));
      at_ += bytes.size();
      return bytes;
    }

  private:
    const std::string content_;
    const std::size_t chunk_;
    std::size_t at_ = 0;
  };

  // "*" any run of characters, "?" one; letter case ignored; "*.*" all.
  static bool MatchesMask(std::string_view name, std::string_view mask) {
    if (mask == "*.*") return true;
    if (mask.empty()) return name.empty();
    if (mask.front() == '*') {
      // Tries each count of skipped characters, from none to the whole name: "a*.txt" on "ab.TXT"
      // matches once "b" is skipped.
      for (std::size_t skip = 0; skip <= name.size(); ++skip) {
        if (MatchesMask(name.substr(skip), mask.substr(1))) return true;
      }
      return false;
    }
    if (name.empty() || (mask.front() != '?' && AsciiUpper(mask.front()) != AsciiUpper(name.front()))) return false;
    return MatchesMask(name.substr(1), mask.substr(1));
  }
  // A case-blind prefix test with no separator check, so callers pass folders ending with a
  // backslash.
  static bool Below(const std::string& path, const std::string& folder) {
    return path.size() >= folder.size() && EqualIgnoringCase(std::string_view(path).substr(0, folder.size()), folder);
  }
  template <typename T>
  std::optional<T> Find(const TByPath<T>& table, const std::string& path) {
    const std::lock_guard guard(lock_);
    const auto found = table.find(path);
    return found == table.end() ? std::nullopt : std::optional<T>(found->second);
  }
  void Store(const std::string& path, std::string content) {
    // A path new to files, including one removed earlier, moves to the end of order_, dropping any
    // older spelling there; rewriting a present file keeps its place.
    if (!files.contains(path)) {
      std::erase_if(order_, [&](const std::string& listed) { return EqualIgnoringCase(listed, path); });
      order_.push_back(path);
    }
    files[path] = std::move(content);
    // Each store takes the next count, so a later write always has a greater stamp: two Puts give
    // 1 and 2.
    written_[path] = ++writes_;
  }

  // Not recursive: a member that takes it never calls another locking member while holding it.
  std::mutex lock_;
  // Paths in first-store order, with case variants collapsed by Store.
  std::vector<std::string> order_;
  TByPath<std::uint64_t> written_;  // stands in for the time of the last write
  std::uint64_t writes_ = 0;
};

}  // namespace corvane::test
