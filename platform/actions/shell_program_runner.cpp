/*
 * Starts programs with ShellExecuteEx, trying the "open" verb before the file's default verb.
 * TShellProgramRunner can wait for the process, and it reads the process's exit code.
 */
#include "platform/actions/shell_program_runner.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/com_apartment.h"

namespace corvane {
namespace {

std::optional<TKernelHandle> Launch(const TProgramStart& start, const char* verb) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof(info);
  // SEE_MASK_NOCLOSEPROCESS makes the shell hand back the process handle, which TKernelHandle then
  // holds.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = verb;
  info.lpFile = start.file.c_str();
  info.lpParameters = start.parameters.empty() ? nullptr : start.parameters.c_str();
  info.nShow = start.hidden ? SW_HIDE : SW_SHOWNORMAL;
  if (!ShellExecuteExA(&info)) return std::nullopt;
  return TKernelHandle(info.hProcess);
}

}  // namespace

std::optional<TKernelHandle> LaunchThroughShell(const TProgramStart& start) {
  std::optional<TKernelHandle> launched = Launch(start, "open");
  // A null verb asks the shell for the file's default verb.
  if (!launched) launched = Launch(start, nullptr);
  return launched;
}

std::optional<uint32_t> TShellProgramRunner::Run(const TProgramStart& start) {
  // Keeps COM initialised for the whole call, as LaunchThroughShell requires.
  const TComApartment com;
  const std::optional<TKernelHandle> process = LaunchThroughShell(start);
  // An empty handle leaves nothing to wait on or read, so the result is none.
  if (!process || !*process) return std::nullopt;
  if (start.wait) {
    while (WaitForSingleObject(process->Get(), 1000) == WAIT_TIMEOUT) {
    }
  }
  DWORD exitCode = 0;
  // If Run did not wait, a process that is still running reports the system's still-active code.
  if (!GetExitCodeProcess(process->Get(), &exitCode)) return std::nullopt;
  return exitCode;
}

}  // namespace corvane
