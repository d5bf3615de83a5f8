/*
 * Asks the service control manager of the named computer, or the local one when the name is empty,
 * for a service's current state; failing to open the manager or the service, or to query it, gives
 * none.
 */
#include "platform/actions/windows_service_manager.h"

#include <windows.h>

#include "platform/win_handles.h"

namespace corvane {

std::optional<std::uint32_t> TWinServiceManager::CurrentState(const std::string& computer, const std::string& service) {
  const TServiceHandle manager(
      OpenSCManagerA(computer.empty() ? nullptr : computer.c_str(), nullptr, SC_MANAGER_CONNECT));
  if (!manager) return std::nullopt;
  const TServiceHandle handle(OpenServiceA(manager.Get(), service.c_str(), SERVICE_QUERY_STATUS));
  SERVICE_STATUS status{};
  if (!handle || !QueryServiceStatus(handle.Get(), &status)) return std::nullopt;
  // The value is one of the system's SERVICE_* state codes, passed through unchanged.
  return status.dwCurrentState;
}

}  // namespace corvane
