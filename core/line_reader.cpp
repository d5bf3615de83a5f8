/*
 * Reads a file in 64 KiB pieces into a buffer and hands out lines from it, with start_ marking the
 * first unread byte. AtEnd and NextLine both call FillLine first, which reads until a line end
 * lies past start_ or the file yields nothing.
 */
#include "core/line_reader.h"

namespace corvane {
namespace {

constexpr std::size_t kReadSize = 64 * 1024;

}  // namespace

void TLineReader::FillLine() {
  while (!drained_ && buffer_.find('\n', start_) == std::string::npos) {
    std::string more = file_->Read(kReadSize);
    if (more.empty()) {
      drained_ = true;
      return;
    }
    // Consumed bytes are dropped before each append, so the buffer keeps only unread bytes.
    buffer_.erase(0, start_);
    start_ = 0;
    buffer_ += more;
  }
}

bool TLineReader::AtEnd() {
  if (start_ == buffer_.size()) FillLine();
  return start_ == buffer_.size();
}

std::optional<std::string> TLineReader::NextLine() {
  FillLine();
  if (start_ == buffer_.size()) return std::nullopt;
  const std::size_t end = buffer_.find('\n', start_);
  std::string line = buffer_.substr(start_, end == std::string::npos ? std::string::npos : end - start_);
  start_ = end == std::string::npos ? buffer_.size() : end + 1;
  // A CR is removed only before an LF, so a last line without an LF keeps its trailing CR.
  if (end != std::string::npos && line.ends_with('\r')) line.pop_back();
  return line;
}

}  // namespace corvane
