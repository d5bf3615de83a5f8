/*
 * Carries share, account and access-list requests to Windows calls. Share functions are looked up
 * by name in netapi32 on each use, and a missing export makes the request fail. Access lists are
 * read and written on named objects (files, shares, services, printers, registry keys) as ordered
 * allowed and denied entries. Accounts travel as SID strings in both directions: SidText makes
 * them on the way out and SidFromText parses them on the way in. ANSI texts become wide texts only
 * for the network calls.
 */
#include "platform/actions/windows_security_component.h"

#include <windows.h>
#include <aclapi.h>
#include <lm.h>
#include <sddl.h>

#include <vector>

#include "core/text_rules.h"
#include "platform/ansi_text.h"
#include "platform/win_handles.h"

namespace corvane {
namespace {

using TNetShareAdd = NET_API_STATUS(WINAPI*)(LPWSTR, DWORD, LPBYTE, LPDWORD);
using TNetShareGetInfo = NET_API_STATUS(WINAPI*)(LPWSTR, LPWSTR, DWORD, LPBYTE*);
using TNetShareDel = NET_API_STATUS(WINAPI*)(LPWSTR, LPWSTR, DWORD);
using TNetApiBufferFree = NET_API_STATUS(WINAPI*)(LPVOID);

// A wide text the network calls may write to, as their prototypes say.
struct TWideArgument {
  // The struct owns the wide copy, so pointers from Get and OrNull stay valid as long as the
  // struct lives.
  explicit TWideArgument(const std::string& text) : wide(WideFromAnsi(text)) {}
  LPWSTR Get() { return wide.data(); }
  // Empty: the call's own computer.
  LPWSTR OrNull() { return wide.empty() ? nullptr : wide.data(); }
  std::wstring wide;
};

// The system allocates the SID text for the caller to release; it is copied into the returned
// string while owned still holds it.
std::optional<std::string> SidText(PSID sid) {
  char* text = nullptr;
  if (!ConvertSidToStringSidA(sid, &text)) return std::nullopt;
  const TLocalMemoryHandle owned(text);
  return std::string(text);
}

// An empty result means the text is no valid SID, and SystemList rejects the whole list on it.
std::vector<BYTE> SidFromText(const std::string& text) {
  PSID sid = nullptr;
  if (!ConvertStringSidToSidA(text.c_str(), &sid)) return {};
  const TLocalMemoryHandle owned(sid);
  const auto* bytes = static_cast<const BYTE*>(sid);
  return {bytes, bytes + GetLengthSid(sid)};
}

std::optional<std::string> WellKnownAccount(WELL_KNOWN_SID_TYPE type) {
  // SECURITY_MAX_SID_SIZE fits any SID, so one call is enough; no domain SID is passed for these
  // account types.
  DWORD size = SECURITY_MAX_SID_SIZE;
  std::vector<BYTE> sid(size);
  if (!CreateWellKnownSid(type, nullptr, sid.data(), &size)) return std::nullopt;
  return SidText(sid.data());
}

std::optional<std::string> CurrentUserAccount() {
  TKernelHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Out())) return std::nullopt;
  DWORD size = 0;
  // This sizing call fails by design and only reports the buffer size the real call needs; a size
  // of 0 means even that failed.
  GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) return std::nullopt;
  return SidText(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid);
}

std::optional<std::string> NamedAccount(const std::string& name) {
  DWORD sidSize = 0;
  DWORD domainSize = 0;
  SID_NAME_USE use{};
  // With null buffers the lookup reports both sizes; a SID size of 0 means the name was not found
  // or the call failed. The domain is read only to satisfy the call.
  LookupAccountNameA(nullptr, name.c_str(), nullptr, &sidSize, nullptr, &domainSize, &use);
  if (sidSize == 0) return std::nullopt;
  std::vector<BYTE> sid(sidSize);
  std::string domain(domainSize, '\0');
  if (!LookupAccountNameA(nullptr, name.c_str(), sid.data(), &sidSize, domain.data(), &domainSize, &use)) {
    return std::nullopt;
  }
  return SidText(sid.data());
}

struct TNamedObject {
  SE_OBJECT_TYPE type;
  std::string name;
};

// Only registry keys need their name rewritten, and a key with an unknown root gives none, so
// reading or writing its list fails.
std::optional<TNamedObject> NamedObject(const TSecuredObject& object) {
  switch (object.kind) {
    case TSecuredKind::FileOrFolder:
      return TNamedObject{SE_FILE_OBJECT, object.name};
    case TSecuredKind::Share:
      return TNamedObject{SE_LMSHARE, object.name};
    case TSecuredKind::Service:
      return TNamedObject{SE_SERVICE, object.name};
    case TSecuredKind::Printer:
      return TNamedObject{SE_PRINTER, object.name};
    case TSecuredKind::RegistryKey:
      if (const std::optional<std::string> name = SecurityKeyName(object.name)) {
        return TNamedObject{SE_REGISTRY_KEY, *name};
      }
      return std::nullopt;
  }
  return std::nullopt;
}

// The entry's layout is that of the allowed and the denied kind alike.
std::optional<TAccessEntry> EntryOf(const ACE_HEADER* header) {
  // Any other entry type gives none, and ReadAccessList then fails the whole read rather than drop
  // the entry.
  if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE) return std::nullopt;
  const auto* ace = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(header);
  // SidStart is the first word of the SID stored inline after the mask; the cast removes const
  // because the conversion takes a non-const SID.
  const std::optional<std::string> account = SidText(const_cast<DWORD*>(&ace->SidStart));
  if (!account) return std::nullopt;
  const TAceType type = header->AceType == ACCESS_ALLOWED_ACE_TYPE ? TAceType::Allowed : TAceType::Denied;
  return TAccessEntry{type, header->AceFlags, ace->Mask, *account};
}

// The list in the system's form; empty when an account is no valid SID.
std::vector<BYTE> SystemList(const std::vector<TAccessEntry>& entries) {
  // The first pass parses every SID and sums the exact size: the ACL header plus, for each entry,
  // the ACE without its SidStart word plus the SID bytes. With 12- and 28-byte SIDs that is 8 +
  // (12-4+12) + (12-4+28) = 64.
  std::vector<std::vector<BYTE>> sids;
  DWORD size = sizeof(ACL);
  for (const TAccessEntry& entry : entries) {
    sids.push_back(SidFromText(entry.account));
    if (sids.back().empty()) return {};
    size += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + static_cast<DWORD>(sids.back().size());
  }
  // The byte vector owns the ACL; WriteAccessList reads it as a PACL. With no entries it holds
  // only the header, which is not empty, so an empty list is written rather than refused.
  std::vector<BYTE> list(size);
  auto* acl = reinterpret_cast<PACL>(list.data());
  if (!InitializeAcl(acl, size, ACL_REVISION)) return {};
  // Entries are added in the caller's order, and sids[i] belongs to entries[i] because both
  // vectors were filled in step.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TAccessEntry& entry = entries[i];
    const BOOL added = entry.type == TAceType::Allowed
                           ? AddAccessAllowedAceEx(acl, ACL_REVISION, entry.flags, entry.mask, sids[i].data())
                           : AddAccessDeniedAceEx(acl, ACL_REVISION, entry.flags, entry.mask, sids[i].data());
    if (!added) return {};
  }
  return list;
}

}  // namespace

// The root is the text before the first backslash and is matched ignoring case; the rest keeps its
// backslash. "hklm\Software\X" gives "MACHINE\Software\X", "HKCU" alone gives "CURRENT_USER", and
// "Soft\X" gives none.
std::optional<std::string> SecurityKeyName(std::string_view keyName) {
  static constexpr struct {
    std::string_view longForm;
    std::string_view shortForm;
    std::string_view objectName;
  } kRoots[] = {{"HKEY_CLASSES_ROOT", "HKCR", "CLASSES_ROOT"},
                {"HKEY_CURRENT_USER", "HKCU", "CURRENT_USER"},
                {"HKEY_LOCAL_MACHINE", "HKLM", "MACHINE"},
                {"HKEY_USERS", "HKU", "USERS"},
                {"HKEY_CURRENT_CONFIG", "HKCC", "CURRENT_CONFIG"}};
  const std::size_t slash = keyName.find('\\');
  const std::string_view root = keyName.substr(0, slash);
  const std::string_view below = slash == std::string_view::npos ? std::string_view() : keyName.substr(slash);
  for (const auto& known : kRoots) {
    if (EqualIgnoringCase(root, known.longForm) || EqualIgnoringCase(root, known.shortForm)) {
      return std::string(known.objectName) + std::string(below);
    }
  }
  return std::nullopt;
}

TWinSecurityComponent::TWinSecurityComponent() : netapi_("netapi32.dll") {}

bool TWinSecurityComponent::CreateShare(const TShareRequest& share) {
  // Each call resolves the export again; a null pointer means the library or the function is
  // missing.
  const auto add = netapi_.Bind<TNetShareAdd>("NetShareAdd");
  if (add == nullptr) return false;
  // info's text fields point into these wide texts, so they must live until add returns.
  TWideArgument computer(share.computer);
  TWideArgument name(share.name);
  TWideArgument remark(share.remark);
  TWideArgument folder(share.folder);
  TWideArgument password(share.password);
  SHARE_INFO_2 info{};
  info.shi2_netname = name.Get();
  // A persistent, non-system share is a plain disk share; otherwise STYPE_SPECIAL or
  // STYPE_TEMPORARY is added.
  info.shi2_type = STYPE_DISKTREE | (share.systemShare ? STYPE_SPECIAL : 0) | (share.persistent ? 0 : STYPE_TEMPORARY);
  info.shi2_remark = remark.Get();
  info.shi2_permissions = share.permissions;
  // Users are either unlimited or exactly 1.
  info.shi2_max_uses = share.unlimitedUsers ? SHI_USES_UNLIMITED : 1;
  info.shi2_path = folder.Get();
  info.shi2_passwd = password.OrNull();
  // The call can report the index of a rejected field here; the result only checks for success.
  DWORD badParameter = 0;
  return add(computer.OrNull(), 2, reinterpret_cast<LPBYTE>(&info), &badParameter) == NERR_Success;
}

bool TWinSecurityComponent::DeleteShare(const std::string& computer, const std::string& name) {
  const auto getInfo = netapi_.Bind<TNetShareGetInfo>("NetShareGetInfo");
  const auto remove = netapi_.Bind<TNetShareDel>("NetShareDel");
  const auto release = netapi_.Bind<TNetApiBufferFree>("NetApiBufferFree");
  if (getInfo == nullptr || remove == nullptr || release == nullptr) return false;
  TWideArgument server(computer);
  TWideArgument share(name);
  LPBYTE info = nullptr;
  // The share must exist before deletion is tried; the buffer the library hands back is released
  // at once with its own free function.
  if (getInfo(server.OrNull(), share.Get(), 0, &info) != NERR_Success) return false;
  release(info);
  return remove(server.OrNull(), share.Get(), 0) == NERR_Success;
}

// name is used only for the Named kind; a kind outside the listed ones gives none.
std::optional<std::string> TWinSecurityComponent::Account(TAccountKind kind, const std::string& name) {
  switch (kind) {
    case TAccountKind::Everyone:
      return WellKnownAccount(WinWorldSid);
    case TAccountKind::AuthenticatedUsers:
      return WellKnownAccount(WinAuthenticatedUserSid);
    case TAccountKind::CurrentUser:
      return CurrentUserAccount();
    case TAccountKind::Named:
      return NamedAccount(name);
  }
  return std::nullopt;
}

std::optional<TAccessList> TWinSecurityComponent::ReadAccessList(const TSecuredObject& object) {
  const std::optional<TNamedObject> named = NamedObject(object);
  if (!named) return std::nullopt;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD result = GetNamedSecurityInfoA(named->name.c_str(), named->type, DACL_SECURITY_INFORMATION, nullptr,
                                             nullptr, &dacl, nullptr, &descriptor);
  // dacl points inside the descriptor that owned holds, so the entries are copied out before it is
  // released.
  const TLocalMemoryHandle owned(descriptor);
  // Some systems answer success without a descriptor for objects they do not keep.
  if (result != ERROR_SUCCESS || descriptor == nullptr) return std::nullopt;
  // present is false when the object has no DACL at all, which differs from a present list with no
  // entries.
  TAccessList list{dacl != nullptr, {}};
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    // An entry that cannot be fetched or is of an unsupported type fails the whole read, so
    // callers never get a partial list.
    if (!GetAce(dacl, i, &ace)) return std::nullopt;
    std::optional<TAccessEntry> entry = EntryOf(static_cast<const ACE_HEADER*>(ace));
    if (!entry) return std::nullopt;
    list.entries.push_back(std::move(*entry));
  }
  return list;
}

bool TWinSecurityComponent::WriteAccessList(const TSecuredObject& object, const TAccessList& list) {
  const std::optional<TNamedObject> named = NamedObject(object);
  if (!named) return false;
  std::vector<BYTE> systemList;
  // A list with an account that is no valid SID fails here, before the object is touched.
  if (list.present) {
    systemList = SystemList(list.entries);
    if (systemList.empty()) return false;
  }
  // A list that is not present is written as a null DACL.
  const PACL dacl = list.present ? reinterpret_cast<PACL>(systemList.data()) : nullptr;
  // Only the DACL is written, leaving owner and group alone; the cast exists because the call
  // takes a non-const name.
  return SetNamedSecurityInfoA(const_cast<char*>(named->name.c_str()), named->type, DACL_SECURITY_INFORMATION, nullptr,
                               nullptr, dacl, nullptr) == ERROR_SUCCESS;
}

}  // namespace corvane
