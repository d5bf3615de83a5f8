#include "platform/plugins/windows_plugin_libraries.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <type_traits>

#include "platform/plugins/crash_guard.h"
#include "platform/system_library.h"
#include "plugins/plugin_contract.h"

namespace corvane {
namespace {

// The callback of the contract carries no context, and one plug-in runs at a
// time: the call it reports for is kept where the callback finds it.
std::atomic<TPluginCall*>& ActiveCall() {
  static std::atomic<TPluginCall*> call{nullptr};
  return call;
}

class TActiveCallScope {
public:
  explicit TActiveCallScope(TPluginCall& call) { ActiveCall() = &call; }
  ~TActiveCallScope() { ActiveCall() = nullptr; }
  TActiveCallScope(const TActiveCallScope&) = delete;
  TActiveCallScope& operator=(const TActiveCallScope&) = delete;
};

int32_t __stdcall ReportPluginProgress(int32_t percent, const char* text) noexcept {
  try {
    TPluginCall* call = ActiveCall().load();
    return call != nullptr && call->ReportProgress(percent, text != nullptr ? text : "") ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// The engine's callback must be what the contract hands the library,
// calling convention included (GCC keeps it in the type on 32-bit Windows).
static_assert(std::is_convertible_v<decltype(&ReportPluginProgress), TPluginProgressCallback>);

// "C:\..." or "\\server\share\...".
bool IsFullPath(const std::string& path) {
  const bool drive = path.size() >= 3 && path[1] == ':' && path[2] == '\\';
  return drive || path.starts_with("\\\\");
}

// The length first, then the text; none when either call answers -1.
std::optional<std::string> CallTwice(TRunTimeExecute entry, const TPluginCall& call) {
  const HWND owner = reinterpret_cast<HWND>(call.owner);
  int32_t reserved = 0;
  const int32_t length =
      entry(owner, call.exportedStore.c_str(), call.parameters.c_str(), ReportPluginProgress, &reserved, nullptr);
  if (length < 0) return std::nullopt;
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  reserved = 0;
  if (entry(owner, call.exportedStore.c_str(), call.parameters.c_str(), ReportPluginProgress, &reserved,
            buffer.data()) == -1) {
    return std::nullopt;
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

}  // namespace

std::optional<std::string> TWindowsPluginLibraries::Execute(TPluginCall& call) {
  if (!IsFullPath(call.libraryPath)) return std::nullopt;
  TSystemLibrary library(call.libraryPath, TSystemLibrary::TLookup::FullPath);
  const auto entry = library.Bind<TRunTimeExecute>("RunTimeExecute");
  if (entry == nullptr) return std::nullopt;
  const TActiveCallScope active(call);
  std::optional<std::string> result;
  if (!RunCrashGuarded([&] { result = CallTwice(entry, call); })) return std::nullopt;
  return result;
}

}  // namespace corvane
