/*
 * Turns download progress into lines for the user and runs the engine's HTTP download.
 * HttpDownload asks the transport for the head to learn the total size, opens the file at the
 * resume offset and streams the GET into a file sink, which writes chunks, counts bytes from the
 * offset and hands each percent and line to the progress callback. TCacheDownloadReports maps the
 * system downloader's numeric statuses to message-table texts and keeps the cache file named by
 * status 14.
 */
#include "media/download.h"

#include <limits>

#include "media/extraction_job.h"

namespace corvane {
namespace {

constexpr int kStatusCacheFile = 14;
constexpr int kStatusEndOfData = 6;
constexpr int kStatusTransferring = 5;
constexpr int kLastStatus = 33;
// The service's status texts follow the empty entry for status 0 in the
// message table.
constexpr int kStatusTextBase = static_cast<int>(TMessage::Blank54);
constexpr int kFirstFailingStatus = 400;
constexpr int kPartialContent = 206;

// Its answers steer the transport: a false from Begin or Data stops the transfer and makes
// HttpDownload fail.
class TFileSink final : public THttpTransport::TSink {
public:
  TFileSink(TDownloadFile& file, uint64_t start, uint64_t total, const TMessageTable& messages,
            const TDownloadProgress& progress)
      : file_(file), start_(start), received_(start), total_(total), messages_(messages), progress_(progress) {}

  bool Begin(int status) override {
    status_ = status;
    // A failing status stops before any body byte reaches the file; the status stays recorded for
    // HttpDownload's check.
    if (status >= kFirstFailingStatus) return false;
    // The whole body came instead of the range: appended, it would corrupt
    // the archive.
    if (start_ > 0 && status != kPartialContent) {
      received_ = 0;
      return file_.StartAt(0);
    }
    return true;
  }

  bool Data(std::string_view chunk) override {
    if (!file_.Append(chunk)) return false;
    received_ += chunk.size();
    // The callback's answer is passed on, so a false from it stops the transfer.
    return progress_(DownloadPercent(received_, total_), ReceivedLine(messages_, received_, total_));
  }

  int Status() const { return status_; }

private:
  TDownloadFile& file_;
  const uint64_t start_;
  uint64_t received_;
  const uint64_t total_;
  const TMessageTable& messages_;
  const TDownloadProgress& progress_;
  int status_ = 0;
};

}  // namespace

std::string GroupedDecimal(uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit whose remaining count, itself included, is a multiple of
    // three: for 1234567 (7 digits) before indexes 1 and 4.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

int32_t DownloadPercent(uint64_t received, uint64_t total) {
  return total == 0 ? 0 : ExtractionPercent(received, total);
}

std::string ReceivedLine(const TMessageTable& messages, uint64_t received, uint64_t total) {
  std::string line = GroupedDecimal(received) + " " + messages.Text(TMessage::BytesReceived);
  if (total > 0) {
    line += ", " + std::to_string(DownloadPercent(received, total)) + messages.Text(TMessage::PercentComplete);
  }
  return line;
}

const std::string& TCacheDownloadReports::StatusText(int status) const {
  // Statuses 0 to 33 read the consecutive entries from Blank54 on; any other status reads entry 0.
  const int entry = status >= 0 && status <= kLastStatus ? kStatusTextBase + status : 0;
  return messages_.Text(static_cast<TMessage>(entry));
}

std::string TCacheDownloadReports::Line(int status, uint64_t position, uint64_t total, std::string_view extra) {
  if (status == kStatusCacheFile) cacheFile_ = extra;
  if (status == kStatusTransferring) return ReceivedLine(messages_, position, total);
  const std::string& text = StatusText(status);
  // With no text for the status, only the service's extra text is shown.
  return text.empty() ? std::string(extra) : text + " " + std::string(extra);
}

bool TCacheDownloadReports::EndOfData(int status) { return status == kStatusEndOfData; }

std::optional<uint64_t> ParseContentLength(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Checked before multiplying, so an overlong number yields none rather than wrapping.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

uint64_t ResumeOffset(uint64_t existingSize, bool resume) {
  return resume && existingSize > kResumeBackup ? existingSize - kResumeBackup : 0;
}

bool HttpDownload(THttpTransport& transport, TDownloadFile& file, const std::string& url, bool resume,
                  const TMessageTable& messages, const TDownloadProgress& progress) {
  const std::optional<THttpTransport::THead> head = transport.Head(url);
  if (!head || head->status >= kFirstFailingStatus) return false;
  // The server's full size: the received count starts at the resume offset,
  // so the percentage tells how much of the whole archive is there.
  const uint64_t total = head->contentLength ? ParseContentLength(*head->contentLength).value_or(0) : 0;
  const uint64_t start = ResumeOffset(file.Size(), resume);
  if (!file.StartAt(start)) return false;
  TFileSink sink(file, start, total, messages, progress);
  const bool transferred = transport.Get(url, start > 0 ? std::optional<uint64_t>(start) : std::nullopt, sink);
  // A transfer that never delivered a status leaves it 0, which counts as failure even when Get
  // returned true.
  return transferred && sink.Status() > 0 && sink.Status() < kFirstFailingStatus;
}

}  // namespace corvane
