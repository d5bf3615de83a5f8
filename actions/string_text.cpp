/*
 * Holds the text work behind "Parse String" and "Replace String". ParseString asks FindSplit,
 * which dispatches on the mode, for a first length and a second start. It searches lower-cased
 * copies when ignoring case, then cuts the original source with Clamped, so both parts keep their
 * original letters. ReplaceString likewise searches upper-cased copies but copies from the
 * original value. TrimBlanks strips bytes up to the space on both ends.
 */
#include "actions/string_text.h"

#include <cstdint>
#include <optional>

#include "core/text_rules.h"

namespace corvane {
namespace {

// A split of source: the first part is its first firstLength characters, the
// second part begins at secondStart (0-based); both are clamped to source.
struct TSplit {
  // It can be negative or past the end, for example in mode 3 with a count larger than the source;
  // Clamped absorbs that.
  std::int64_t firstLength = 0;
  std::int64_t secondStart = 0;
};

// A negative start moves to 0 without shortening the length, and substr trims the length to the
// rest. For example, "abcdef" with start -2 and length 3 gives "abc".
std::string Clamped(std::string_view text, std::int64_t start, std::int64_t length) {
  const auto size = static_cast<std::int64_t>(text.size());
  if (start < 0) {
    start = 0;
  }
  if (length <= 0 || start >= size) {
    return {};
  }
  return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)));
}

std::optional<TSplit> SplitAroundFirst(std::string_view source, std::string_view pattern) {
  // An empty pattern counts as not found.
  const std::size_t at = pattern.empty() ? std::string_view::npos : source.find(pattern);
  if (at == std::string_view::npos) {
    return TSplit{static_cast<std::int64_t>(source.size()), static_cast<std::int64_t>(source.size())};
  }
  // For "a-b-c" split at "-", the first occurrence gives "a" and "b-c", and the last occurrence
  // gives "a-b" and "c".
  return TSplit{static_cast<std::int64_t>(at), static_cast<std::int64_t>(at + pattern.size())};
}

std::optional<TSplit> SplitAroundLast(std::string_view source, std::string_view pattern) {
  const std::size_t at = pattern.empty() ? std::string_view::npos : source.rfind(pattern);
  if (at == std::string_view::npos) {
    return TSplit{0, 0};
  }
  return TSplit{static_cast<std::int64_t>(at), static_cast<std::int64_t>(at + pattern.size())};
}

// The first part holds the first `split` characters and the second the rest.
std::optional<TSplit> SplitAtCount(std::optional<int> count, std::int64_t split) {
  // A pattern that is not a whole number gives no split, which ParseString turns into two empty
  // parts.
  if (!count) {
    return std::nullopt;
  }
  return TSplit{split, split};
}

// Counting from the end to the very start splits nothing: stored scripts
// rely on both parts coming back empty then.
std::optional<TSplit> SplitBeforeCountFromEnd(std::optional<int> count, std::int64_t size) {
  if (count && *count == size) {
    return std::nullopt;
  }
  // For "abcd", a count of 1 splits at 3 and gives "abc" and "d". A count of 6 splits at -2 and
  // gives empty and "abcd".
  return SplitAtCount(count, size - count.value_or(0));
}

std::optional<TSplit> FindSplit(std::string_view source, std::string_view pattern, int mode) {
  // The count is parsed for every mode but used only by modes 2 and 3.
  const std::optional<int> count = ParseDecimalInteger(pattern);
  const auto size = static_cast<std::int64_t>(source.size());
  switch (mode) {
    case 0:
      return SplitAroundFirst(source, pattern);
    case 1:
      return SplitAroundLast(source, pattern);
    case 2:
      return SplitAtCount(count, count.value_or(0));
    case 3:
      return SplitBeforeCountFromEnd(count, size);
    default:
      return std::nullopt;
  }
}

// The unsigned compare counts bytes 0 to 32 as blanks, so bytes of 128 and above are kept.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

TStringParts ParseString(std::string_view source, std::string_view pattern, int mode, bool ignoreCase,
                         const TCaseMapping& caseMapping) {
  const std::optional<TSplit> split = ignoreCase
                                          ? FindSplit(caseMapping.Lower(source), caseMapping.Lower(pattern), mode)
                                          : FindSplit(source, pattern, mode);
  if (!split) {
    return {};
  }
  // The full size is passed as the length, and substr cuts it to what remains after secondStart.
  return {Clamped(source, 0, split->firstLength),
          Clamped(source, split->secondStart, static_cast<std::int64_t>(source.size()))};
}

std::string TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlankOrControl(text.back())) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

std::string ReplaceString(std::string_view value, std::string_view find, std::string_view replacement, bool ignoreCase,
                          bool replaceAll, const TCaseMapping& caseMapping) {
  // An empty value, an empty search text or a search text longer than the value returns the value
  // unchanged.
  if (value.empty() || find.empty() || find.size() > value.size()) {
    return std::string(value);
  }
  const std::string foldedValue = ignoreCase ? caseMapping.Upper(value) : std::string(value);
  const std::string foldedFind = ignoreCase ? caseMapping.Upper(find) : std::string(find);
  std::string result;
  std::size_t copied = 0;
  std::size_t at = foldedValue.find(foldedFind);
  while (at != std::string::npos) {
    result.append(value.substr(copied, at - copied)).append(replacement);
    // The next search starts after the match, so matches never overlap. "aaa" with "aa" replaced
    // everywhere by "X" gives "Xa".
    copied = at + find.size();
    // Without replaceAll, the loop stops after the first replacement.
    at = replaceAll ? foldedValue.find(foldedFind, copied) : std::string::npos;
  }
  result.append(value.substr(copied));
  return result;
}

}  // namespace corvane
