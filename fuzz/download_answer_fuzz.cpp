// Arbitrary bytes as a server's content-length header: a length is either
// refused or exactly the digits given, and the download over a transport
// answering with that header and those bytes as its body never writes past
// what arrived.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "media/download.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Transport that answers HEAD with status 200 and the fuzz bytes as the header text, and GET with
// the same bytes as the body.
class TAnswer final : public corvane::THttpTransport {
public:
  explicit TAnswer(std::string_view bytes) : bytes_(bytes) {}
  std::optional<THead> Head(const std::string&) override { return THead{200, std::string(bytes_)}; }
  bool Get(const std::string&, std::optional<uint64_t> rangeStart, TSink& sink) override {
    // A range request gets a status made from the first byte, 100 + 2 × byte, so byte 50 gives 200
    // and byte 0 gives 100; other requests always get 200.
    const int status = bytes_.empty() ? 200 : 100 + static_cast<unsigned char>(bytes_[0]) * 2;
    if (!sink.Begin(rangeStart ? status : 200)) return false;
    return sink.Data(bytes_);
  }

private:
  std::string_view bytes_;
};

// File already holding 5000 bytes, as a partial download; StartAt must fall within them and cuts
// the content there before anything is appended.
class TFile final : public corvane::TDownloadFile {
public:
  std::string content = std::string(5000, '#');
  uint64_t Size() override { return content.size(); }
  bool StartAt(uint64_t offset) override {
    Check(offset <= content.size());
    content.resize(offset);
    return true;
  }
  bool Append(std::string_view data) override {
    content += data;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const std::optional<uint64_t> length = corvane::ParseContentLength(text)) {
    // Trims spaces and tabs at both ends and leading zeros down to one digit, so a header of
    // space, 007, tab must parse as 7.
    std::string_view digits = text;
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
      digits.remove_prefix(1);
    while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t'))
      digits.remove_suffix(1);
    while (digits.size() > 1 && digits.front() == '0')
      digits.remove_prefix(1);
    Check(std::to_string(*length) == digits);
  }
  TAnswer answer(text);
  TFile file;
  const corvane::TMessageTable messages;
  const bool succeeded = corvane::HttpDownload(answer, file, "http://host/a.7zip", true, messages,
                                               [](int32_t percent, const std::string&) {
                                                 // Each reported percent must stay within 0 to 100;
                                                 // returning true lets the download go on.
                                                 Check(percent >= 0 && percent <= 100);
                                                 return true;
                                               });
  // The file either kept at most 5000 - kResumeBackup of its bytes and added the arrived ones, or
  // was replaced by exactly the body.
  Check(file.content.size() <= 5000 - corvane::kResumeBackup + size || file.content.size() == size);
  // A successful download ends with the whole body.
  if (succeeded) Check(file.content.ends_with(text));
  return 0;
}
