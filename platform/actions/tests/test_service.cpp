// A service for the service manager tests: it stays start pending for three
// seconds before it runs, and stops when told.
#include <windows.h>

namespace {

struct TServiceState {
  SERVICE_STATUS_HANDLE handle = nullptr;
  HANDLE stop = nullptr;
};

void Report(const TServiceState& state, DWORD current, DWORD waitHint) {
  SERVICE_STATUS status{};
  status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status.dwCurrentState = current;
  // Stop is accepted only while running, so a stop request during the start-pending period is
  // refused.
  status.dwControlsAccepted = current == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
  status.dwWaitHint = waitHint;
  SetServiceStatus(state.handle, &status);
}

DWORD WINAPI Handler(DWORD control, DWORD, LPVOID, LPVOID context) {
  if (control == SERVICE_CONTROL_STOP) {
    // The event wakes ServiceMain; state lives on its stack, which is still there because
    // ServiceMain is waiting on this event.
    SetEvent(static_cast<TServiceState*>(context)->stop);
    return NO_ERROR;
  }
  return control == SERVICE_CONTROL_INTERROGATE ? NO_ERROR : ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI ServiceMain(DWORD, LPSTR*) {
  TServiceState state;
  state.stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  state.handle = RegisterServiceCtrlHandlerExA("CorvaneTestService", Handler, &state);
  if (state.handle == nullptr) return;
  // The 5000 ms wait hint covers the 3000 ms sleep that follows, so the manager expects the delay.
  Report(state, SERVICE_START_PENDING, 5000);
  Sleep(3000);
  Report(state, SERVICE_RUNNING, 0);
  WaitForSingleObject(state.stop, INFINITE);
  Report(state, SERVICE_STOPPED, 0);
  CloseHandle(state.stop);
}

}  // namespace

int main() {
  char name[] = "CorvaneTestService";
  // The table ends with an all-null entry; the name is a writable array because the entry's field
  // is a non-const char pointer.
  const SERVICE_TABLE_ENTRYA table[] = {{name, ServiceMain}, {nullptr, nullptr}};
  // The dispatcher blocks until the service stops; it fails when the service manager did not start
  // this process, giving exit code 1.
  return StartServiceCtrlDispatcherA(table) ? 0 : 1;
}
