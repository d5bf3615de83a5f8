/*
 * Implements TFileSystem on the Windows ANSI file calls. Local helpers do the shared work:
 * GrowingCall retries calls that report the length they need, ForEachFound and ForEachEntry walk a
 * find handle while skipping "." and "..", and CollectFiles and EmptyFolder recurse through
 * folders on top of them without descending into folder links. Reads and writes move at most
 * kChunk bytes per call, because the system calls take a DWORD count. Most members are a single
 * system call whose result becomes a bool, an optional or an empty value.
 */
#include "platform/system/windows_file_system.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <limits>

#include "core/path_text.h"
#include "platform/file_version_resource.h"
#include "platform/system_library.h"
#include "platform/win_handles.h"

namespace corvane {
namespace {

// The most one ReadFile or WriteFile call moves.
constexpr std::size_t kChunk = std::size_t{1} << 30;

// A missing path gives false for both kinds, so a path is never taken for a file and a folder at
// once.
bool HasAttributes(const std::string& path, bool folder) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
}

bool WriteAll(HANDLE file, std::string_view data) {
  while (!data.empty()) {
    // 2^30 bytes always fits in a DWORD, so a larger view is written over several calls.
    const DWORD chunk = static_cast<DWORD>(std::min(data.size(), kChunk));
    DWORD written = 0;
    // A call that writes zero bytes counts as a failure, so the loop cannot spin forever without
    // moving on.
    if (!::WriteFile(file, data.data(), chunk, &written, nullptr) || written == 0) return false;
    data.remove_prefix(written);
  }
  return true;
}

// For the calls that answer the length they need, terminating zero included,
// when the buffer is too small, and the length written, without it, when not;
// 0 is a failure and gives empty text.
template <typename TCall>
std::string GrowingCall(TCall call) {
  std::string buffer;
  // The first call, with no buffer, asks for the length. For a 20-character answer it returns 21,
  // the buffer becomes 21, and the second call returns 20, which is not above 21, so the text is
  // cut to 20. If the answer grew in between, the larger need is returned and the loop runs again;
  // a 0 leaves the text empty.
  DWORD length = call(nullptr, 0);
  while (length > buffer.size()) {
    buffer.assign(length, '\0');
    length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
  }
  buffer.resize(length);
  return buffer;
}

// Calls visit(entry) for every entry the pattern finds but "." and "..".
template <typename TVisit>
void ForEachFound(const std::string& pattern, TVisit visit) {
  WIN32_FIND_DATAA found;
  // A pattern that matches nothing, or a failed search, calls visit not at all.
  const TFindHandle search(FindFirstFileA(pattern.c_str(), &found));
  if (!search) return;
  do {
    const std::string_view name = found.cFileName;
    if (name != "." && name != "..") visit(found);
  } while (FindNextFileA(search.Get(), &found));
}

// Every entry of the folder but "." and "..".
template <typename TVisit>
void ForEachEntry(const std::string& folder, TVisit visit) {
  // The folder must already end in a backslash, as "*" is appended directly: "C:\x" would search
  // "C:\x*". FilesBelow and DeleteFolderTree add it, while FileNames passes its folder as given.
  ForEachFound(folder + "*", visit);
}

bool IsFolderEntry(const WIN32_FIND_DATAA& entry) { return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
bool IsLinkEntry(const WIN32_FIND_DATAA& entry) { return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

void CollectFiles(const std::string& folder, std::vector<std::string>& files) {
  ForEachEntry(folder, [&](const WIN32_FIND_DATAA& entry) {
    // A link to a folder is not followed: what it points to is not ours.
    if (!IsFolderEntry(entry)) {
      // Full paths are collected, not bare names.
      files.push_back(folder + entry.cFileName);
    } else if (!IsLinkEntry(entry)) {
      CollectFiles(folder + entry.cFileName + "\\", files);
    }
  });
}

void EmptyFolder(const std::string& folder) {
  ForEachEntry(folder, [&](const WIN32_FIND_DATAA& entry) {
    const std::string path = folder + entry.cFileName;
    // The read-only attribute is cleared first, as it would make the deletion fail.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // A link to a folder is removed, never followed into.
    if (IsFolderEntry(entry) && !IsLinkEntry(entry)) EmptyFolder(path + "\\");
    // A link to a folder also carries the directory bit, so it is removed through RemoveDirectoryA
    // as well.
    if (IsFolderEntry(entry)) {
      RemoveDirectoryA(path.c_str());
    } else {
      DeleteFileA(path.c_str());
    }
  });
}

class TWindowsFileReader final : public TFileReader {
public:
  explicit TWindowsFileReader(TKernelHandle file) : file_(std::move(file)) {}
  // A single call returns at most min(most, kChunk) bytes; a failed call gives an empty string,
  // and a shorter string means fewer bytes were there.
  std::string Read(std::size_t most) override {
    std::string bytes(std::min(most, kChunk), '\0');
    DWORD read = 0;
    if (!::ReadFile(file_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
    bytes.resize(read);
    return bytes;
  }

private:
  TKernelHandle file_;
};

TKernelHandle OpenToRead(const std::string& path) {
  // The sharing flags let other programs go on reading, writing or deleting the file while it is
  // open here.
  return TKernelHandle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

std::string TWindowsFileSystem::TemporaryFolder() {
  return WithTrailingBackslash(GrowingCall([](char* buffer, DWORD size) { return GetTempPathA(size, buffer); }));
}

std::optional<std::string> TWindowsFileSystem::CreateTemporaryFile(const std::string& folder,
                                                                   const std::string& prefix) {
  // The call writes up to MAX_PATH characters and takes no buffer size.
  std::string path(MAX_PATH, '\0');
  // With a unique number of 0 the system chooses the name itself and creates the empty file.
  if (GetTempFileNameA(folder.c_str(), prefix.c_str(), 0, path.data()) == 0) return std::nullopt;
  // The string is cut back to the path the call wrote.
  path.resize(path.find('\0'));
  return path;
}

bool TWindowsFileSystem::FileExists(const std::string& path) { return HasAttributes(path, false); }

bool TWindowsFileSystem::FolderExists(const std::string& path) { return HasAttributes(path, true); }

std::optional<TFileStamp> TWindowsFileSystem::Stamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  // Joins two 32-bit halves: high 1 and low 2 give 2^32 + 2 = 4294967298.
  const auto join = [](DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; };
  return TFileStamp{join(data.nFileSizeHigh, data.nFileSizeLow),
                    join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime)};
}

std::optional<TFileVersion> TWindowsFileSystem::FileVersion(const std::string& path) {
  return ReadFileVersionResource(path);
}

std::string TWindowsFileSystem::ShortPath(const std::string& path) {
  if (path.empty()) return {};
  return GrowingCall([&path](char* buffer, DWORD size) { return GetShortPathNameA(path.c_str(), buffer, size); });
}

std::optional<std::string> TWindowsFileSystem::EntryName(const std::string& path) {
  if (path.empty()) return std::nullopt;
  WIN32_FIND_DATAA entry{};
  // The name comes from the first entry the find reports, as the file system spells it.
  const TFindHandle search(FindFirstFileA(path.c_str(), &entry));
  if (!search) return std::nullopt;
  return std::string(entry.cFileName);
}

std::optional<std::string> TWindowsFileSystem::ReadWholeFile(const std::string& path) {
  const TKernelHandle file = OpenToRead(path);
  LARGE_INTEGER size;
  if (!file || !GetFileSizeEx(file.Get(), &size) ||
      static_cast<unsigned long long>(size.QuadPart) > std::numeric_limits<std::size_t>::max() / 2) {
    return std::nullopt;
  }
  // The whole size is allocated up front and filled chunk by chunk.
  std::string content(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  while (done < content.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min(content.size() - done, kChunk));
    DWORD read = 0;
    // If a read returns nothing before the size is reached, the whole read fails instead of
    // returning part of the file.
    if (!::ReadFile(file.Get(), content.data() + done, chunk, &read, nullptr) || read == 0) return std::nullopt;
    done += read;
  }
  return content;
}

bool TWindowsFileSystem::WriteFile(const std::string& path, const std::vector<std::string_view>& parts) {
  TKernelHandle file(
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  for (std::string_view part : parts) {
    // A failed part leaves the file with only what was already written.
    if (!WriteAll(file.Get(), part)) return false;
  }
  return file.Close();
}

std::unique_ptr<TFileReader> TWindowsFileSystem::OpenForReading(const std::string& path) {
  TKernelHandle file = OpenToRead(path);
  if (!file) return nullptr;
  return std::make_unique<TWindowsFileReader>(std::move(file));
}

void TWindowsFileSystem::RemoveFile(const std::string& path) {
  // Both calls' failures are ignored; a missing file is simply left missing.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(path.c_str());
}

bool TWindowsFileSystem::Move(const std::string& from, const std::string& to) {
  // MoveFileA fails when the target already exists.
  return MoveFileA(from.c_str(), to.c_str()) != 0;
}

bool TWindowsFileSystem::Copy(const std::string& from, const std::string& to) {
  // FALSE lets the copy replace an existing target.
  return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

void TWindowsFileSystem::ClearAttributes(const std::string& path) {
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

bool TWindowsFileSystem::IsCdRomDrive(const std::string& root) { return GetDriveTypeA(root.c_str()) == DRIVE_CDROM; }

TDiskSpace TWindowsFileSystem::DiskSpace(const std::string& folder) {
  ULARGE_INTEGER available{}, total{};
  // On failure both amounts come back as the default of TDiskSpace.
  if (!GetDiskFreeSpaceExA(folder.c_str(), &available, &total, nullptr)) return {};
  return {available.QuadPart, total.QuadPart};
}

TFolderCreation TWindowsFileSystem::CreateFolder(const std::string& folder) {
  if (CreateDirectoryA(folder.c_str(), nullptr)) return TFolderCreation::Created;
  // ERROR_ALREADY_EXISTS arises for any existing entry at that path, not only a folder.
  return GetLastError() == ERROR_ALREADY_EXISTS ? TFolderCreation::AlreadyExists : TFolderCreation::Failed;
}

bool TWindowsFileSystem::CreateFolders(const std::string& folder) {
  if (folder.empty()) return false;
  // The call creates every missing level; its result is ignored and success is judged by whether
  // the folder exists afterwards, so an existing folder counts as success.
  SHCreateDirectoryExA(nullptr, folder.c_str(), nullptr);
  return FolderExists(folder);
}

std::vector<std::string> TWindowsFileSystem::FileNames(const std::string& folder) {
  std::vector<std::string> names;
  ForEachEntry(folder, [&](const WIN32_FIND_DATAA& entry) {
    // Links to folders carry the directory bit, so they are left out too.
    if (!IsFolderEntry(entry)) names.emplace_back(entry.cFileName);
  });
  return names;
}

std::vector<TFoundEntry> TWindowsFileSystem::Find(const std::string& pattern) {
  std::vector<TFoundEntry> entries;
  if (pattern.empty()) return entries;
  ForEachFound(pattern, [&](const WIN32_FIND_DATAA& entry) {
    entries.push_back({entry.cFileName, IsFolderEntry(entry), IsLinkEntry(entry)});
  });
  return entries;
}

bool TWindowsFileSystem::RemoveEmptyFolder(const std::string& folder) { return RemoveDirectoryA(folder.c_str()) != 0; }

std::vector<std::string> TWindowsFileSystem::FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  CollectFiles(WithTrailingBackslash(folder), files);
  return files;
}

void TWindowsFileSystem::DeleteFolderTree(const std::string& folder) {
  // Files of programs that are just exiting may still be held for a moment;
  // what remains after three passes is left.
  const std::string root = WithTrailingBackslash(folder);
  for (int pass = 0; pass < 3; ++pass)
    EmptyFolder(root);
  // This removal succeeds only if the passes emptied the folder.
  RemoveDirectoryA(root.c_str());
}

}  // namespace corvane
