// A deliberately awkward plug-in for the engine's tests. The first parameter
// names the behaviour:
//   fail       answers -1
//   crash      writes through a null pointer
//   throw      lets a C++ exception out of RunTimeExecute
//   edit,A,B   sets A to "added" and removes B
//   progress   reports "Step N" with N percent until the setup is cancelled,
//              then sets PLUGINRESULT to "CANCELLED" (or "DONE" at 100)
//   owner      sets PLUGINOWNER to 1 when it was given a window, else 0
#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/plugin_contract.h"
#include "plugins/plugin_store.h"

namespace {

using corvane::plugin::TPluginStore;

std::string Progress(TPluginProgressCallback progress) {
  if (progress(-1, "Starting") == 0) return "CANCELLED";
  for (int32_t percent = 1; percent <= 100; ++percent) {
    if (progress(percent, ("Step " + std::to_string(percent)).c_str()) == 0) return "CANCELLED";
    Sleep(percent == 1 ? 500 : 20);
  }
  return "DONE";
}

// volatile: the compiler must not drop or reorder the faulting write.
void Crash() {
  volatile int* nothing = nullptr;
  *nothing = 1;
}

// The new store, worked out in the first call.
std::string NewStore(HWND owner, const char* variables, const char* parameters, TPluginProgressCallback progress) {
  TPluginStore store(variables);
  const std::vector<std::string> items = store.Parameters(parameters);
  const std::string behaviour = items.empty() ? "" : items[0];
  if (behaviour == "crash") Crash();
  if (behaviour == "throw") throw std::runtime_error("escapes the plug-in");
  if (behaviour == "edit" && items.size() >= 3) {
    store.Set(items[1], "added");
    store.Remove(items[2]);
  }
  if (behaviour == "progress") store.Set("PLUGINRESULT", Progress(progress));
  if (behaviour == "owner") store.Set("PLUGINOWNER", owner != nullptr ? "1" : "0");
  return store.Export();
}

}  // namespace

extern "C" __declspec(dllexport) int32_t
    __stdcall RunTimeExecute(HWND owner, const char* variables, const char* parameters,
                             TPluginProgressCallback progress, int32_t*, char* output) {
  if (std::string_view(parameters).starts_with("fail")) return -1;
  // The library is loaded for one command: the second call returns what the first worked out.
  static std::string answer;
  if (output == nullptr) answer = NewStore(owner, variables, parameters, progress);
  return corvane::plugin::Answer(answer, output);
}
