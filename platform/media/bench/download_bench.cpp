// Downloads one URL through the engine's HTTP client or the system
// downloader, with the progress job the media step uses, and prints the wall
// time in milliseconds and the bytes in the destination. A partial
// destination is resumed as a rerun of the setup would. Driven by
// bench/download-bench.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "media/extraction_job.h"
#include "platform/media/windows_media_downloader.h"
#include "platform/windows_workers.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "http") != 0 && std::strcmp(argv[1], "system") != 0)) {
    std::fprintf(stderr, "usage: download_bench http|system URL DESTINATION\n");
    return 2;
  }
  const corvane::TMessageTable messages;
  corvane::TWindowsMediaDownloader downloader(std::strcmp(argv[1], "system") == 0);
  corvane::TWindowsWorkerThreads workers;
  corvane::TWorkerJob job([&workers] { workers.Wake(0); });
  unsigned long reports = 0;
  const auto start = std::chrono::steady_clock::now();
  const bool succeeded = downloader.Download({argv[2], argv[3], {}}, messages, [&](int32_t percent, std::string line) {
    ++reports;
    return job.Publish(percent, std::move(line));
  });
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExA(argv[3], GetFileExInfoStandard, &data);
  const unsigned long long size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  std::printf("%lld ms, %llu bytes, %lu reports, %s\n", static_cast<long long>(elapsed), size, reports,
              succeeded ? "succeeded" : "failed");
  return succeeded ? 0 : 1;
}
