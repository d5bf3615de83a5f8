// Downloading a web media archive: the settings a run keeps for all its
// fetches, the progress lines the user sees, and the engine's own HTTP
// download (resume, range, restart) over a transport the platform provides.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/message_table.h"

namespace corvane {

struct TProxySettings {
  std::string server;
  std::string port;
  std::string user;
  std::string password;
};

// Kept for one run and shared by all its fetches.
struct TFetchSettings {
  bool resume = true;
  TProxySettings proxy;
};

struct TDownloadRequest {
  std::string url;
  std::string destination;
  TFetchSettings settings;
};

// The worker's callback: (percent, progress line) → go on.
using TDownloadProgress = std::function<bool(int32_t, std::string)>;

// 1234567 → "1,234,567".
std::string GroupedDecimal(uint64_t value);

// received × 100 div total + 1, at most 100; 0 while the total is unknown.
int32_t DownloadPercent(uint64_t received, uint64_t total);

// "<received, grouped> bytes received", plus ", <percent>% complete" when the
// total is known.
std::string ReceivedLine(const TMessageTable& messages, uint64_t received, uint64_t total);

// The system downloader's reports, turned into progress lines; remembers the
// cache file the service names.
class TCacheDownloadReports {
public:
  explicit TCacheDownloadReports(const TMessageTable& messages) : messages_(messages) {}

  // The line for one report of the service: its status text and extra text,
  // or the received count while data is transferred. Status 14 names the
  // cache file.
  std::string Line(int status, uint64_t position, uint64_t total, std::string_view extra);
  const std::string& CacheFile() const { return cacheFile_; }
  // Status 6: the data is complete and the cache file may be copied.
  static bool EndOfData(int status);

private:
  // Translatable; empty for codes outside the service's table.
  const std::string& StatusText(int status) const;

  const TMessageTable& messages_;
  std::string cacheFile_;
};

// The value of a content-length header; none when it is not a plain decimal
// number that fits 64 bits.
std::optional<uint64_t> ParseContentLength(std::string_view text);

// How much of a partial file a resumed download keeps: it backs up this far
// from the end, so that a damaged tail is fetched again.
inline constexpr uint64_t kResumeBackup = 2048;

// The byte a download starts at: 2048 before the end of a partial file of
// more than 2048 bytes when resuming, else 0 (the file is fetched whole).
uint64_t ResumeOffset(uint64_t existingSize, bool resume);

// What the engine's HTTP client needs of the network: requests through the
// proxy, headers and redirects of its own.
class THttpTransport {
public:
  struct THead {
    int status = 0;
    std::optional<std::string> contentLength;
  };
  // Receives a GET's answer: its status first, then the body chunk by chunk.
  // A false answer stops the transfer.
  class TSink {
  public:
    virtual ~TSink() = default;
    virtual bool Begin(int status) = 0;
    virtual bool Data(std::string_view chunk) = 0;
  };

  virtual ~THttpTransport() = default;
  // None when the server cannot be reached.
  virtual std::optional<THead> Head(const std::string& url) = 0;
  // rangeStart asks for the body from that byte on. False when the
  // connection fails or the sink stops the transfer.
  virtual bool Get(const std::string& url, std::optional<uint64_t> rangeStart, TSink& sink) = 0;
};

// The destination of an HTTP download: received data goes straight in.
class TDownloadFile {
public:
  virtual ~TDownloadFile() = default;
  // 0 when the file is absent.
  virtual uint64_t Size() = 0;
  // Opens (creating) the file, cuts it at offset and places writes there.
  virtual bool StartAt(uint64_t offset) = 0;
  virtual bool Append(std::string_view data) = 0;
};

// The engine's own download: HEAD, then GET from the resume offset with a
// range. A status of 400 or more fails; a server that ignores the range and
// sends the whole body has the file started over rather than appended to.
bool HttpDownload(THttpTransport& transport, TDownloadFile& file, const std::string& url, bool resume,
                  const TMessageTable& messages, const TDownloadProgress& progress);

}  // namespace corvane
