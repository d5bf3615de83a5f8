// The Windows benchmarks' measure: `runs` calls of `step` timed by the
// performance counter, in milliseconds, fastest first.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace corvane::test {

template <typename TStep>
std::vector<double> SortedTimes(int runs, TStep&& step) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    LARGE_INTEGER start{}, end{};
    QueryPerformanceCounter(&start);
    step();
    QueryPerformanceCounter(&end);
    times.push_back(static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 /
                    static_cast<double>(frequency.QuadPart));
  }
  std::sort(times.begin(), times.end());
  return times;
}

}  // namespace corvane::test
