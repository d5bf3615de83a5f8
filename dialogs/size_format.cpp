/*
 * Turns a byte count into text of whole units with comma-grouped digits and a unit word from the
 * message table: bytes below 1 MB or when negative, kilobytes below 1 GB, megabytes from there up.
 */
#include "dialogs/size_format.h"

namespace corvane {
namespace {

constexpr std::int64_t kKilobyte = 1024;
constexpr std::int64_t kMegabyte = kKilobyte * 1024;
constexpr std::int64_t kGigabyte = kMegabyte * 1024;

std::string GroupedDigits(std::uint64_t value) {
  std::string digits = std::to_string(value);
  // For 1234567 the commas go in at 4, then at 1, giving "1,234,567".
  for (std::size_t end = digits.size(); end > 3; end -= 3)
    digits.insert(end - 3, ",");
  return digits;
}

}  // namespace

std::string FormatSize(std::int64_t bytes, const TMessageTable& messages) {
  TMessage unit = TMessage::Bytes;
  std::int64_t value = bytes;
  if (bytes >= kGigabyte) {
    unit = TMessage::Megabytes;
    value = bytes / kMegabyte;
  } else if (bytes >= kMegabyte) {
    unit = TMessage::Kilobytes;
    // Division truncates, so 1,983,488 bytes give 1937 KB.
    value = bytes / kKilobyte;
  }
  // Negated in unsigned arithmetic, so the most negative value has a magnitude too.
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return (value < 0 ? "-" : "") + GroupedDigits(magnitude) + " " + messages.Text(unit);
}

}  // namespace corvane
