// One whole plug-in call under Wine, as a plug-in command makes it: the
// 300-variable store exported, the library loaded by full path, its two
// calls under the crash guard, the library released, the store imported.
// Usage: plugin_call_bench PLUGIN.dll [CALLS]; prints the mean per call.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/message_table.h"
#include "platform/plugins/crash_guard.h"
#include "platform/plugins/windows_plugin_libraries.h"
#include "script/engine_flags.h"
#include "script/variable_store.h"

int main(int argc, char** argv) {
  using namespace corvane;
  if (argc < 2) {
    std::fprintf(stderr, "usage: plugin_call_bench PLUGIN.dll [CALLS]\n");
    return 2;
  }
  const int calls = argc > 2 ? std::atoi(argv[2]) : 200;
  const TMessageTable messages;
  TEngineFlags flags;
  TVariableStore store(messages, flags);
  for (int n = 0; n < 300; ++n) {
    const std::string value =
        n % 3 == 0 ? "C:\\Program Files\\Sample " + std::to_string(n) : "value-" + std::to_string(n);
    store.Define("VARIABLE" + std::to_string(n), value, "Initialization");
  }
  TWindowsPluginLibraries libraries;
  int failures = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) {
    TPluginCall call(argv[1], store.Export(), "edit,ADDED,NOTHING", 0, "");
    if (const auto result = libraries.Execute(call)) {
      store.Import(*result);
    } else {
      ++failures;
    }
  }
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  // The crash guard's own share: a thread per call.
  const auto guardStart = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i)
    RunCrashGuarded([] {});
  const std::chrono::duration<double, std::milli> guard = std::chrono::steady_clock::now() - guardStart;
  std::printf("%d calls, %d failed, %.3f ms per call, of which %.3f ms the crash guard\n", calls, failures,
              elapsed.count() / calls, guard.count() / calls);
  return failures == 0 ? 0 : 1;
}
