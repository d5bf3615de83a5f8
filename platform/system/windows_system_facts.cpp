/*
 * Answers the engine's questions about the process and the system from Windows: paths, versions,
 * identity, the locale's date and time, the screen and memory. The helpers above the class read
 * the calling token's groups and user, write a GUID as text, and size buffers by asking twice.
 * IsNtFamily is kept in ntFamily_, and IsAdministrator, IsMemberOf, UserName and UserDomain branch
 * on it: on the 9x family every user counts as an administrator and has no domain. Only ntFamily_
 * and administrator_ are cached; every other answer is asked anew on each call.
 */
#include "platform/system/windows_system_facts.h"

#include <windows.h>
#include <objbase.h>

#include <vector>

#include "platform/file_version_resource.h"
#include "platform/system_library.h"
#include "platform/win_handles.h"

namespace corvane {
namespace {

// The thread's token when it impersonates, else the process's.
bool OpenOwnToken(TKernelHandle& token) {
  // TRUE opens the thread token with the process's own security context, so a thread impersonating
  // a client that cannot query its token still gets it; a thread that is not impersonating has no
  // token, and the process's is used.
  return OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.Out()) ||
         OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Out());
}

TSidHandle BuiltinGroupSid(DWORD relativeId) {
  SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
  TSidHandle sid;
  // Two sub-authorities, the built-in domain and then the group, give S-1-5-32-<relativeId>, e.g.
  // S-1-5-32-544 for the administrators.
  AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, relativeId, 0, 0, 0, 0, 0, 0, sid.Out());
  return sid;
}

DWORD RelativeIdOf(TBuiltinGroup group) {
  switch (group) {
    case TBuiltinGroup::Administrators:
      return DOMAIN_ALIAS_RID_ADMINS;
    case TBuiltinGroup::PowerUsers:
      return DOMAIN_ALIAS_RID_POWER_USERS;
    case TBuiltinGroup::Users:
      return DOMAIN_ALIAS_RID_USERS;
    case TBuiltinGroup::Guests:
      return DOMAIN_ALIAS_RID_GUESTS;
  }
  // Reached only by a value outside the listed enumerators.
  return DOMAIN_ALIAS_RID_ADMINS;
}

// The token's information of the class, as the system lays it out; empty
// when it cannot be read.
std::vector<unsigned char> TokenInformation(const TKernelHandle& token, TOKEN_INFORMATION_CLASS kind) {
  DWORD size = 0;
  // The first call has no buffer and only reports the size it needs; a size of zero means the
  // token could not be read.
  GetTokenInformation(token.Get(), kind, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token.Get(), kind, buffer.data(), size, &size)) return {};
  return buffer;
}

// Enabled or not, the group counts.
bool TokenHoldsGroup(TBuiltinGroup group) {
  TKernelHandle token;
  if (!OpenOwnToken(token)) return false;
  const std::vector<unsigned char> buffer = TokenInformation(token, TokenGroups);
  if (buffer.empty()) return false;
  const TSidHandle wanted = BuiltinGroupSid(RelativeIdOf(group));
  if (!wanted) return false;
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
  // Only the SIDs are compared; each group's attribute flags are not looked at.
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    if (EqualSid(groups->Groups[i].Sid, wanted.Get())) return true;
  }
  return false;
}

struct TAccountName {
  std::string name;
  std::string domain;
};

// The process token's user; empty names when the lookup fails.
TAccountName ProcessAccount() {
  TKernelHandle token;
  // Unlike OpenOwnToken, this takes the process token even when the thread impersonates.
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Out())) return {};
  const std::vector<unsigned char> buffer = TokenInformation(token, TokenUser);
  if (buffer.empty()) return {};
  const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
  DWORD nameSize = 0;
  DWORD domainSize = 0;
  SID_NAME_USE use;
  // The first call only fills in the two sizes, each with room for the terminating zero.
  LookupAccountSidA(nullptr, sid, nullptr, &nameSize, nullptr, &domainSize, &use);
  if (nameSize == 0) return {};
  TAccountName account{std::string(nameSize, '\0'), std::string(domainSize, '\0')};
  if (!LookupAccountSidA(nullptr, sid, account.name.data(), &nameSize, account.domain.data(), &domainSize, &use)) {
    return {};
  }
  // Not every system gives the lengths back without the terminating zero.
  account.name.resize(account.name.find('\0'));
  account.domain.resize(account.domain.find('\0'));
  return account;
}

// Appends the lowest `digits` hex digits of the value, most significant first, in upper case: 0x1A
// with 4 digits appends "001A".
void AppendHex(std::string& text, unsigned long value, int digits) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    text += kDigits[(value >> shift) & 0xF];
}

// GetDateFormatA and GetTimeFormatA report the size they need, NUL included;
// both calls format the same moment, so the size holds.
template <typename TFormatter>
std::string FormatNow(TFormatter format) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // With no buffer the formatter answers the size it needs.
  const int size = format(&now, nullptr, 0);
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  const int written = format(&now, text.data(), size);
  // The count written includes the zero, so a time needing 9 characters ("12:34:56" and its zero)
  // leaves 8; a failed second call leaves the text empty.
  text.resize(written > 0 ? static_cast<std::size_t>(written - 1) : 0);
  return text;
}

}  // namespace

std::string TWindowsSystemFacts::EnginePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    // A path that does not fit is cut and its length equals the buffer's size, so only a shorter
    // length proves the whole path was read; otherwise the buffer doubles, 260 to 520 and so on,
    // and the call is repeated.
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

TFileVersion TWindowsSystemFacts::EngineVersion() {
  return ReadFileVersionResource(EnginePath()).value_or(TFileVersion{});
}

bool TWindowsSystemFacts::IsNtFamily() {
  if (!ntFamily_) {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(version);
    // A failed GetVersionExA counts as not NT, and that answer is kept as well.
    ntFamily_ = GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
  }
  return *ntFamily_;
}

bool TWindowsSystemFacts::IsAdministrator() {
  // The 9x family has no token groups, so every user counts as an administrator there.
  if (!administrator_) administrator_ = !IsNtFamily() || TokenHoldsGroup(TBuiltinGroup::Administrators);
  return *administrator_;
}

std::string TWindowsSystemFacts::NewGuid() {
  GUID guid{};
  CoCreateGuid(&guid);
  std::string text = "{";
  // The layout is {8-4-4-4-12} hex digits, 38 characters with the braces: Data1, Data2, Data3,
  // then Data4's first two bytes, a dash, and its last six.
  AppendHex(text, guid.Data1, 8);
  text += '-';
  AppendHex(text, guid.Data2, 4);
  text += '-';
  AppendHex(text, guid.Data3, 4);
  text += '-';
  for (int i = 0; i < 8; ++i) {
    if (i == 2) text += '-';
    AppendHex(text, guid.Data4[i], 2);
  }
  return text + "}";
}

std::string TWindowsSystemFacts::CurrentDate() {
  return FormatNow([](const SYSTEMTIME* now, char* buffer, int size) {
    return GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, now, nullptr, buffer, size);
  });
}

std::string TWindowsSystemFacts::CurrentTime() {
  return FormatNow([](const SYSTEMTIME* now, char* buffer, int size) {
    return GetTimeFormatA(LOCALE_USER_DEFAULT, 0, now, nullptr, buffer, size);
  });
}

TOsVersion TWindowsSystemFacts::OsVersion() {
  TOsVersion answer;
  OSVERSIONINFOEXA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  // The extended structure is tried first; a system that refuses its size is asked again with the
  // plain structure, and server is then left as it was.
  bool extended = GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version));
  if (!extended) {
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version))) return answer;
  }
  answer.ntFamily = version.dwPlatformId == VER_PLATFORM_WIN32_NT;
  answer.major = version.dwMajorVersion;
  answer.minor = version.dwMinorVersion;
  answer.build = version.dwBuildNumber;
  answer.servicePack = version.szCSDVersion;
  // wProductType is filled in only by the extended call.
  if (extended) answer.server = version.wProductType != VER_NT_WORKSTATION;
  return answer;
}

std::uint64_t TWindowsSystemFacts::PhysicalMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  // Zero when the system cannot report its memory.
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

TScreenFacts TWindowsSystemFacts::Screen() {
  // Without a screen device context only the values from GetSystemMetrics are filled in.
  TScreenFacts screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, std::nullopt};
  const HDC context = GetDC(nullptr);
  if (context == nullptr) return screen;
  // Bits per pixel times planes gives the colour depth: 32 bits in 1 plane is 32, and 1 bit in 4
  // planes is 4.
  screen.bitsPerPixel = GetDeviceCaps(context, BITSPIXEL) * GetDeviceCaps(context, PLANES);
  screen.dotsPerInch = GetDeviceCaps(context, LOGPIXELSX);
  ReleaseDC(nullptr, context);
  return screen;
}

bool TWindowsSystemFacts::IsMemberOf(TBuiltinGroup group) {
  // Matches IsAdministrator: on the 9x family only the administrators' group is claimed.
  if (!IsNtFamily()) return group == TBuiltinGroup::Administrators;
  return TokenHoldsGroup(group);
}

std::optional<std::uint32_t> TWindowsSystemFacts::SystemLanguage() {
  // SystemFolder ends with a backslash, so the file name can be appended directly.
  return ReadFileTranslation(SystemFolder() + "winver.exe");
}

std::string TWindowsSystemFacts::LanguageName(std::uint16_t language) {
  std::string name(256, '\0');  // longer than any language name
  const DWORD length = VerLanguageNameA(language, name.data(), static_cast<DWORD>(name.size()));
  // A length that would not fit in the buffer is treated as failure and gives an empty name.
  name.resize(length < name.size() ? length : 0);
  return name;
}

std::string TWindowsSystemFacts::UserName() {
  // ProcessAccount looks up both name and domain, so UserName and UserDomain each do the full
  // lookup.
  if (IsNtFamily()) return ProcessAccount().name;
  std::string name(256, '\0');  // the longest user name and its zero
  DWORD size = static_cast<DWORD>(name.size());
  if (!GetUserNameA(name.data(), &size)) return {};
  name.resize(name.find('\0'));
  return name;
}

std::string TWindowsSystemFacts::UserDomain() { return IsNtFamily() ? ProcessAccount().domain : std::string(); }

std::string TWindowsSystemFacts::ComputerName() {
  std::string name(MAX_COMPUTERNAME_LENGTH + 1, '\0');
  DWORD size = static_cast<DWORD>(name.size());
  if (!GetComputerNameA(name.data(), &size)) return {};
  // On success the size excludes the terminating zero.
  name.resize(size);
  return name;
}

bool TWindowsSystemFacts::IsWow64() {
  // Older systems lack the call, and are never 64-bit.
  TSystemLibrary kernel("kernel32.dll");
  const auto isWow64 = kernel.Bind<BOOL(WINAPI*)(HANDLE, PBOOL)>("IsWow64Process");
  BOOL wow64 = FALSE;
  // All three must hold: the function exists, the call succeeds and it reports WOW64; a failed
  // call counts as not WOW64.
  return isWow64 && isWow64(GetCurrentProcess(), &wow64) && wow64;
}

bool TWindowsSystemFacts::IsTabletPc() { return GetSystemMetrics(SM_TABLETPC) != 0; }

bool TWindowsSystemFacts::IsMediaCenter() { return GetSystemMetrics(SM_MEDIACENTER) != 0; }

std::string TWindowsSystemFacts::ExpandEnvironment(const std::string& text) {
  // Unlike the path calls, this one counts the terminating zero on success too.
  std::string expanded;
  DWORD needed = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
  // The loop repeats while the expansion needs more than the buffer holds, e.g. when the
  // environment grows between calls; a failed call answers zero and ends it.
  while (needed > expanded.size()) {
    expanded.assign(needed, '\0');
    needed = ExpandEnvironmentStringsA(text.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
  }
  // A failed expansion gives back the text unchanged.
  if (needed == 0) return text;
  expanded.resize(needed - 1);
  return expanded;
}

}  // namespace corvane
