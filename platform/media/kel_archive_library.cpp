/*
 * Wraps kel.dll as the engine's archive library: the constructor loads it and binds four exports,
 * keeping the first failure as a reason that List and Extract then throw. Both install the
 * caller's callbacks for the current thread through a scope object and pass plain C callbacks that
 * look them up; List copies kel.dll's item records before a guard closes the listing. Archive
 * dates go from UTC to local time, through DOS form and back, and are formatted with the user's
 * locale.
 */
#include "platform/media/kel_archive_library.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "platform/ansi_text.h"

namespace corvane {
namespace {

// kel.dll's callbacks carry no context but come back on the calling thread
// before the call returns, so the call in progress is found per thread.
thread_local TArchiveCallbacks* tCallbacks = nullptr;

// Saves the callbacks already installed on this thread and restores them on destruction, so nested
// calls see their own and an exception leaves no dangling pointer behind.
class TCallbackScope {
public:
  explicit TCallbackScope(TArchiveCallbacks& callbacks) : previous_(tCallbacks) { tCallbacks = &callbacks; }
  ~TCallbackScope() { tCallbacks = previous_; }
  TCallbackScope(const TCallbackScope&) = delete;
  TCallbackScope& operator=(const TCallbackScope&) = delete;

private:
  TArchiveCallbacks* previous_;
};

// Nothing may unwind into kel.dll; a callback that fails answers "no".
int32_t KEL_CALL OfferPassword(char* buffer) {
  try {
    const std::optional<std::string> password = tCallbacks ? tCallbacks->Password() : std::nullopt;
    // A password the buffer cannot hold is not cut short into a wrong one.
    if (!password || password->size() >= KEL_PASSWORD_BUFFER_SIZE) return 0;
    std::copy(password->begin(), password->end(), buffer);
    buffer[password->size()] = '\0';
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t KEL_CALL ReportProgress(const char* itemPath, uint64_t done, uint64_t total) {
  try {
    // With no callbacks installed progress is answered 1; a false answer from Progress, or an
    // exception, is passed on as 0.
    return !tCallbacks || tCallbacks->Progress(itemPath ? itemPath : "", done, total) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// Every notification is accepted, whatever its two codes.
int32_t KEL_CALL AcceptNotification(uint32_t, uint32_t) { return 1; }

int32_t KEL_CALL AnswerOverwrite(const char*, uint64_t, uint64_t, const char*, uint64_t, uint64_t) {
  try {
    // With no callbacks installed the answer is KEL_OVERWRITE_NO.
    return tCallbacks ? tCallbacks->OverwriteAnswer() : KEL_OVERWRITE_NO;
  } catch (...) {
    return 0;
  }
}

// Closes the listing with the bound CloseListArchive however List leaves, including when building
// the entries throws.
class TListingHandle {
public:
  TListingHandle(decltype(&::CloseListArchive) close, uintptr_t handle) : close_(close), handle_(handle) {}
  ~TListingHandle() { close_(handle_); }
  TListingHandle(const TListingHandle&) = delete;
  TListingHandle& operator=(const TListingHandle&) = delete;

private:
  decltype(&::CloseListArchive) close_;
  uintptr_t handle_;
};

using TLocaleFormat = int(WINAPI*)(LCID, DWORD, const SYSTEMTIME*, LPCSTR, LPSTR, int);

std::string LocaleText(TLocaleFormat format, DWORD flags, const SYSTEMTIME& time) {
  // The first call, with no buffer, asks for the size including the terminating zero; the second
  // fills a string of that size.
  const int size = format(LOCALE_USER_DEFAULT, flags, &time, nullptr, nullptr, 0);
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  const int written = format(LOCALE_USER_DEFAULT, flags, &time, nullptr, text.data(), size);
  text.resize(static_cast<size_t>(std::max(written - 1, 0)));  // less the terminating zero
  return text;
}

}  // namespace

std::string FormatArchiveDate(const TKelFileTime& time) {
  const FILETIME utc = {time.lowDateTime, time.highDateTime};
  FILETIME local;
  WORD dosDate = 0;
  WORD dosTime = 0;
  FILETIME rounded;
  SYSTEMTIME parts;
  // A zero FILETIME means no date, and any failing conversion also gives an empty string; DOS form
  // keeps seconds in steps of two, so 10:15:37 comes back as 10:15:36.
  if ((utc.dwLowDateTime == 0 && utc.dwHighDateTime == 0) || !FileTimeToLocalFileTime(&utc, &local) ||
      !FileTimeToDosDateTime(&local, &dosDate, &dosTime) || !DosDateTimeToFileTime(dosDate, dosTime, &rounded) ||
      !FileTimeToSystemTime(&rounded, &parts)) {
    return {};
  }
  // A part that cannot be formatted comes out empty, leaving only the space between them.
  return LocaleText(GetDateFormatA, DATE_SHORTDATE, parts) + " " + LocaleText(GetTimeFormatA, 0, parts);
}

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // A cut-short path returns the full buffer size, so the buffer doubles (260, 520, ...) until
    // the length fits below it.
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      // Keeps up to and including the last backslash; with none, npos + 1 wraps to 0 and the
      // result is empty.
      return path.substr(0, path.find_last_of(L'\\') + 1);
    }
    path.resize(path.size() * 2);
  }
}

TKelArchiveLibrary::TKelArchiveLibrary() : TKelArchiveLibrary(ProgramFolder() + L"kel.dll") {}

TKelArchiveLibrary::TKelArchiveLibrary(const std::wstring& path) : library_(path) {
  // When the load fails nothing is bound, and the reason carries the loader's error code.
  if (!library_.Load()) {
    unusable_ = "The archive library " + AnsiFromWide(path) + " could not be loaded (error " +
                std::to_string(library_.LoadError()) + ")";
    return;
  }
  std::string missing;
  // All four exports are tried, but only the first missing name goes into the reason.
  const auto bind = [&](const char* name, auto& function) {
    function = library_.Bind<std::remove_reference_t<decltype(function)>>(name);
    if (!function && missing.empty()) missing = name;
  };
  bind("OpenListArchive", openListArchive_);
  bind("CloseListArchive", closeListArchive_);
  bind("ExtractArchive", extractArchive_);
  bind("GetLastArchiveError", getLastArchiveError_);
  if (!missing.empty()) unusable_ = "The archive library " + AnsiFromWide(path) + " lacks the function " + missing;
}

void TKelArchiveLibrary::EnsureUsable() const {
  if (!unusable_.empty()) throw std::runtime_error(unusable_);
}

std::optional<std::vector<TArchiveListEntry>> TKelArchiveLibrary::List(const std::string& archivePath,
                                                                       const std::string& password,
                                                                       TArchiveCallbacks& callbacks) {
  EnsureUsable();
  // Installed before OpenListArchive, since kel.dll may ask for a password during the call.
  const TCallbackScope scope(callbacks);
  const TArchiveItemRecord* items = nullptr;
  uint32_t count = 0;
  const uintptr_t handle =
      openListArchive_(archivePath.c_str(), 0, OfferPassword, 0, 0, 0, password.c_str(), &items, &count);
  // A zero handle means the archive could not be listed; nothing is left to close.
  if (handle == 0) return std::nullopt;
  const TListingHandle close(closeListArchive_, handle);
  std::vector<TArchiveListEntry> entries;
  entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const TArchiveItemRecord& item = items[i];
    // A null item path becomes an empty string; the records belong to kel.dll and are copied out
    // before the handle closes.
    entries.push_back({item.path ? item.path : "", item.attributes, item.size, item.packedSize,
                       FormatArchiveDate(item.modificationTime)});
  }
  return entries;
}

bool TKelArchiveLibrary::Extract(const std::string& archivePath, const std::string& destination,
                                 const std::vector<std::string>& selection, uint32_t folders,
                                 const std::string& password, TArchiveCallbacks& callbacks) {
  EnsureUsable();
  const TCallbackScope scope(callbacks);
  // The pointers point into selection, which outlives the call; an empty selection passes a count
  // of zero.
  std::vector<const char*> names;
  names.reserve(selection.size());
  for (const std::string& name : selection)
    names.push_back(name.c_str());
  const TSZW_TARGETFILES files = {names.data(), static_cast<uint32_t>(names.size())};
  return extractArchive_(archivePath.c_str(), KEL_MODE_EXTRACT, destination.c_str(), &files, folders, password.c_str(),
                         OfferPassword, ReportProgress, AcceptNotification, AnswerOverwrite) != 0;
}

// Never throws, even on an unusable library: without the export it reports KEL_ERROR_GENERAL.
uint32_t TKelArchiveLibrary::LastError() { return getLastArchiveError_ ? getLastArchiveError_(0) : KEL_ERROR_GENERAL; }

}  // namespace corvane
