/*
 * Gives one logon identity access to a window station and a desktop by adding an entry to each
 * object's access list, and removes those entries when the object is destroyed. GrantStation and
 * GrantDesktop keep the handle they are given so the destructor can revoke through it, and each
 * records whether its grant succeeded. Only successful grants are revoked, the desktop before the
 * station. LogonSid supplies the identity, copied out of a token's group list.
 */
#include "platform/actions/user_object_access.h"

#include <utility>

namespace corvane {
namespace {

// The rights written into the access-list entries; READ_CONTROL lets the user also read each
// object's security descriptor.
constexpr DWORD kStationAccess = WINSTA_ALL_ACCESS | READ_CONTROL;
constexpr DWORD kDesktopAccess = DESKTOP_CREATEMENU | DESKTOP_CREATEWINDOW | DESKTOP_ENUMERATE | DESKTOP_HOOKCONTROL |
                                 DESKTOP_JOURNALPLAYBACK | DESKTOP_JOURNALRECORD | DESKTOP_READOBJECTS |
                                 DESKTOP_SWITCHDESKTOP | DESKTOP_WRITEOBJECTS | READ_CONTROL;

}  // namespace

TUserObjectAccess::TUserObjectAccess(std::vector<BYTE> logonSid) : sid_(std::move(logonSid)) {}

TUserObjectAccess::~TUserObjectAccess() {
  if (desktopGranted_) Change(desktop_.Get(), 0, REVOKE_ACCESS);
  if (stationGranted_) Change(station_.Get(), 0, REVOKE_ACCESS);
}

bool TUserObjectAccess::GrantStation(HWINSTA station) {
  station_.Reset(station);
  // Short-circuits: with an empty identity or a null handle no access list is touched and the
  // grant counts as failed, yet the handle is still kept.
  stationGranted_ = !sid_.empty() && station_ && Change(station_.Get(), kStationAccess, GRANT_ACCESS);
  return stationGranted_;
}

bool TUserObjectAccess::GrantDesktop(HDESK desktop) {
  desktop_.Reset(desktop);
  desktopGranted_ = !sid_.empty() && desktop_ && Change(desktop_.Get(), kDesktopAccess, GRANT_ACCESS);
  return desktopGranted_;
}

// Reads the object's current access list, merges one entry for this identity into a new list with
// SetEntriesInAclA and writes that list back. current points inside descriptor, so descriptor is
// freed only after the new list has been built and written.
bool TUserObjectAccess::Change(HANDLE object, DWORD access, ACCESS_MODE mode) {
  PACL current = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(object, SE_WINDOW_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &current, nullptr,
                      &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  EXPLICIT_ACCESSA entry{};
  entry.grfAccessPermissions = access;
  entry.grfAccessMode = mode;
  entry.grfInheritance = NO_INHERITANCE;
  entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entry.Trustee.TrusteeType = TRUSTEE_IS_USER;
  entry.Trustee.ptstrName = reinterpret_cast<LPSTR>(sid_.data());
  PACL updated = nullptr;
  bool changed = SetEntriesInAclA(1, &entry, current, &updated) == ERROR_SUCCESS;
  changed = changed && SetSecurityInfo(object, SE_WINDOW_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, updated,
                                       nullptr) == ERROR_SUCCESS;
  LocalFree(updated);
  LocalFree(descriptor);
  return changed;
}

// The identity of the token's logon session; empty when it has none.
std::vector<BYTE> LogonSid(HANDLE token) {
  DWORD size = 0;
  // Called with no buffer only to learn the needed size; a size of 0 means even that query failed.
  GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !GetTokenInformation(token, TokenGroups, buffer.data(), size, &size)) return {};
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    // SE_GROUP_LOGON_ID may cover more than one bit, so all of its bits must be set, not just any
    // of them.
    if ((groups->Groups[i].Attributes & SE_GROUP_LOGON_ID) == SE_GROUP_LOGON_ID) {
      const DWORD length = GetLengthSid(groups->Groups[i].Sid);
      std::vector<BYTE> sid(length);
      // Copied into its own buffer because the group list lives in buffer, which is gone once this
      // returns; the first logon group found wins.
      if (CopySid(length, sid.data(), groups->Groups[i].Sid)) return sid;
    }
  }
  return {};
}

}  // namespace corvane
