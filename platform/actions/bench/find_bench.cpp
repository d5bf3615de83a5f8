// Searches a tree as "Find All Files" does, on a worker thread with the
// search state the interpreter reads, and prints the wall time in
// milliseconds and the number of files. Driven by bench/find-bench.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

#include "actions/file_search.h"
#include "platform/system/windows_file_system.h"
#include "platform/windows_workers.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: find_bench FOLDER\n");
    return 2;
  }
  corvane::TWindowsFileSystem files;
  corvane::TWindowsWorkerThreads workers;
  std::mutex progressLock;
  corvane::TSearchState state(progressLock);
  const corvane::TSearchRequest request{std::string(argv[1]) + "\\*", true, false};
  std::vector<std::string> found;
  std::atomic<bool> done = false;
  const auto start = std::chrono::steady_clock::now();
  {
    const auto thread = workers.Start([&] {
      found = corvane::SearchFiles(files, request, &state);
      done = true;
    });
    // The interpreter's side: read the progress while the search runs.
    while (!done) {
      state.Progress();
      Sleep(0);
    }
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%lld ms, %zu files\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()),
              found.size());
  return 0;
}
