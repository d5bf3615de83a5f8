// What another user's program needs of the engine's window station and
// desktop to draw on it: granted to that user's logon identity alone (never
// to everyone, as a null access list would) and taken back when this goes.
#pragma once

#include <windows.h>
#include <aclapi.h>

#include <vector>

#include "platform/win_handles.h"

namespace corvane {

class TUserObjectAccess {
public:
  explicit TUserObjectAccess(std::vector<BYTE> logonSid);
  ~TUserObjectAccess();
  TUserObjectAccess(const TUserObjectAccess&) = delete;
  TUserObjectAccess& operator=(const TUserObjectAccess&) = delete;

  // Each takes the handle, opened with READ_CONTROL and WRITE_DAC.
  bool GrantStation(HWINSTA station);
  bool GrantDesktop(HDESK desktop);

private:
  // Only the access list is written; REVOKE_ACCESS removes every entry of
  // this logon identity, which exists for this one logon only.
  bool Change(HANDLE object, DWORD access, ACCESS_MODE mode);

  std::vector<BYTE> sid_;
  TWindowStationHandle station_;
  TDesktopHandle desktop_;
  bool stationGranted_ = false;
  bool desktopGranted_ = false;
};

// The identity of the token's logon session; empty when it has none.
std::vector<BYTE> LogonSid(HANDLE token);

}  // namespace corvane
