// The file system as the whole engine uses it: ANSI paths, folders written
// with a trailing backslash where noted. Every failure is an answer, never an
// exception.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_version.h"

namespace corvane {

enum class TFolderCreation { Created, AlreadyExists, Failed };

// Tells whether a file changed since it was last read, without reading it.
struct TFileStamp {
  std::uint64_t size = 0;
  std::uint64_t lastWrite = 0;
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// One entry a search of the file system found.
struct TFoundEntry {
  std::string name;
  bool folder = false;
  bool link = false;  // a link to elsewhere, never to be followed
  friend bool operator==(const TFoundEntry&, const TFoundEntry&) = default;
};

struct TDiskSpace {
  std::uint64_t freeBytes = 0;  // available to the user
  std::uint64_t totalBytes = 0;
};

// A file open for reading from its start.
class TFileReader {
public:
  virtual ~TFileReader() = default;
  // Up to most bytes after those read before; empty at the end or on failure.
  virtual std::string Read(std::size_t most) = 0;
};

class TFileSystem {
public:
  virtual ~TFileSystem() = default;

  // The user's temporary folder, with a trailing backslash.
  virtual std::string TemporaryFolder() = 0;
  // A new, empty file named prefix + a unique hexadecimal number + ".tmp";
  // its full path, or none when it cannot be created.
  virtual std::optional<std::string> CreateTemporaryFile(const std::string& folder, const std::string& prefix) = 0;

  // A file, not a folder.
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool FolderExists(const std::string& path) = 0;
  // Nothing when the file is missing.
  virtual std::optional<TFileStamp> Stamp(const std::string& path) = 0;
  // The fixed file information of the file's version resource; none when the
  // file is missing or has no version resource.
  virtual std::optional<TFileVersion> FileVersion(const std::string& path) = 0;
  // The 8.3 form of an existing path; empty when the path does not exist.
  virtual std::string ShortPath(const std::string& path) = 0;
  // The name, as stored on disk, of the last component of an existing path.
  virtual std::optional<std::string> EntryName(const std::string& path) = 0;

  // The whole content; none when the file is missing, is a folder or cannot
  // be read. Others may go on writing or deleting the file meanwhile.
  virtual std::optional<std::string> ReadWholeFile(const std::string& path) = 0;
  // Creates or truncates the file and writes every part in order.
  virtual bool WriteFile(const std::string& path, const std::vector<std::string_view>& parts) = 0;
  // Read-only access; others may read and write meanwhile. None when the
  // file cannot be opened.
  virtual std::unique_ptr<TFileReader> OpenForReading(const std::string& path) = 0;
  // Clears the file's attributes and deletes it; a missing file is no error.
  virtual void RemoveFile(const std::string& path) = 0;
  // Fails when the target exists.
  virtual bool Move(const std::string& from, const std::string& to) = 0;
  // Replaces an existing target.
  virtual bool Copy(const std::string& from, const std::string& to) = 0;
  // Clears read-only, hidden and the other attributes.
  virtual void ClearAttributes(const std::string& path) = 0;

  // A drive root such as "D:\\".
  virtual bool IsCdRomDrive(const std::string& root) = 0;
  // Both 0 when the system cannot tell for the folder's disk.
  virtual TDiskSpace DiskSpace(const std::string& folder) = 0;

  // One folder, whose parent must exist.
  virtual TFolderCreation CreateFolder(const std::string& folder) = 0;
  // Creates the folder and its missing parents; true when it exists after.
  virtual bool CreateFolders(const std::string& folder) = 0;
  // The names of the files (not folders) directly in folder, in the order
  // the system lists them; folder ends with a backslash.
  virtual std::vector<std::string> FileNames(const std::string& folder) = 0;
  // What the pattern (a folder and a name that may hold "*" and "?") finds,
  // as the system matches names, in the order it lists them; "." and ".."
  // left out.
  virtual std::vector<TFoundEntry> Find(const std::string& pattern) = 0;
  // Only an empty folder is removed.
  virtual bool RemoveEmptyFolder(const std::string& folder) = 0;
  // Every file below the folder, recursively, as full paths; links to
  // folders are not followed.
  virtual std::vector<std::string> FilesBelow(const std::string& folder) = 0;
  // Empties the folder (three passes, tolerating files still being released)
  // and removes it.
  virtual void DeleteFolderTree(const std::string& folder) = 0;
};

}  // namespace corvane
