// Reading dialog files: the real forms of the corpus, held in memory, read
// into object trees. Reports form files read per second and bytes per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/forms/form_stream_reader.h"

namespace {

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(CORVANE_FORM_CORPUS)) {
    if (entry.path().extension() != ".dfm") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

void ReadCorpus(benchmark::State& state) {
  const std::vector<std::string> files = CorpusFiles();
  if (files.empty()) {
    state.SkipWithError("the form corpus is missing: " CORVANE_FORM_CORPUS);
    return;
  }
  std::size_t bytes = 0;
  for (const std::string& file : files)
    bytes += file.size();
  for (auto _ : state) {
    for (const std::string& file : files) {
      benchmark::DoNotOptimize(corvane::forms::ReadDialogFile(file));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(ReadCorpus)->Unit(benchmark::kMillisecond);

}  // namespace
