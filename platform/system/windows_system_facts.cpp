#include "platform/system/windows_system_facts.h"

#include <windows.h>
#include <objbase.h>

#include <vector>

#include "platform/file_version_resource.h"
#include "platform/win_handles.h"

namespace corvane {
namespace {

// The thread's token when it impersonates, else the process's.
bool OpenOwnToken(TKernelHandle& token) {
  return OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.Out()) ||
         OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Out());
}

TSidHandle AdministratorsSid() {
  SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
  TSidHandle sid;
  AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                           sid.Out());
  return sid;
}

// Enabled or not, the group counts.
bool TokenHoldsAdministrators() {
  TKernelHandle token;
  if (!OpenOwnToken(token)) return false;
  DWORD size = 0;
  GetTokenInformation(token.Get(), TokenGroups, nullptr, 0, &size);
  if (size == 0) return false;
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token.Get(), TokenGroups, buffer.data(), size, &size)) return false;
  const TSidHandle administrators = AdministratorsSid();
  if (!administrators) return false;
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    if (EqualSid(groups->Groups[i].Sid, administrators.Get())) return true;
  }
  return false;
}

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
  const int size = format(&now, nullptr, 0);
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  const int written = format(&now, text.data(), size);
  text.resize(written > 0 ? static_cast<std::size_t>(written - 1) : 0);
  return text;
}

}  // namespace

std::string TWindowsSystemFacts::EnginePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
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
    ntFamily_ = GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
  }
  return *ntFamily_;
}

bool TWindowsSystemFacts::IsAdministrator() {
  if (!administrator_) administrator_ = !IsNtFamily() || TokenHoldsAdministrators();
  return *administrator_;
}

std::string TWindowsSystemFacts::NewGuid() {
  GUID guid{};
  CoCreateGuid(&guid);
  std::string text = "{";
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

std::string TWindowsSystemFacts::ExpandEnvironment(const std::string& text) {
  // Unlike the path calls, this one counts the terminating zero on success too.
  std::string expanded;
  DWORD needed = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
  while (needed > expanded.size()) {
    expanded.assign(needed, '\0');
    needed = ExpandEnvironmentStringsA(text.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
  }
  if (needed == 0) return text;
  expanded.resize(needed - 1);
  return expanded;
}

}  // namespace corvane
