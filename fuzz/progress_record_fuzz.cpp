// Arbitrary bytes as the text of the installer's progress messages: parsing
// never fails, and applying the record keeps the bar's minimum at 0 after a
// reset. Four numbers written the way the installer writes them read back
// unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "installer/installer_messages.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

void ArbitraryText(std::string_view text) {
  const corvane::TProgressRecord record = corvane::ParseProgressRecord(text);
  corvane::THandlerProgress bar;
  corvane::ApplyProgressRecord(bar, record);
  if (record[0] == 0) Check(bar.minimum == 0 && bar.position == 0 && bar.maximum >= 0);
  for (std::int64_t field : record)
    Check(field >= INT32_MIN && field <= INT32_MAX);
}

void WrittenFieldsReadBack(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  corvane::TProgressRecord written{};
  std::string text;
  for (std::size_t i = 0; i < written.size(); ++i) {
    written[i] = provider.ConsumeIntegral<std::int32_t>();
    text += std::to_string(i + 1) + ": " + std::to_string(written[i]) + " ";
  }
  Check(corvane::ParseProgressRecord(text) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ArbitraryText(std::string_view(reinterpret_cast<const char*>(data), size));
  WrittenFieldsReadBack(data, size);
  return 0;
}
