// The engine's share of one plug-in command: the 300-variable store
// exported for the library and the returned store imported.
#include <benchmark/benchmark.h>

#include <string>

#include "core/message_table.h"
#include "script/engine_flags.h"
#include "script/variable_store.h"

namespace {

using namespace corvane;

constexpr int kStoreSize = 300;

void FillStore(TVariableStore& store) {
  for (int n = 0; n < kStoreSize; ++n) {
    // Every third value needs quoting, as paths with blanks do.
    const std::string value =
        n % 3 == 0 ? "C:\\Program Files\\Sample " + std::to_string(n) : "value-" + std::to_string(n);
    store.Define("VARIABLE" + std::to_string(n), value, "Initialization");
  }
}

void BM_PluginStoreExchange(benchmark::State& state) {
  const TMessageTable messages;
  TEngineFlags flags;
  TVariableStore store(messages, flags);
  FillStore(store);
  for (auto _ : state) {
    const std::string exported = store.Export();
    store.Import(exported);
    benchmark::DoNotOptimize(exported.data());
  }
}
BENCHMARK(BM_PluginStoreExchange)->Unit(benchmark::kMicrosecond);

}  // namespace
