/*
 * Reads and writes the comma text. AppendItem quotes an item when needed, and the export and join
 * functions chain items through it. SplitCommaText walks the text with one position shared by the
 * readers, skipping blanks and choosing the quoted or plain reader by the item's first character.
 * VariablesFromCommaText pairs the split items.
 */
#include "script/comma_text.h"

#include <algorithm>
#include <utility>

namespace corvane {
namespace {

// Code 0 is not blank, so it never ends a plain item or is skipped between items.
bool IsBlank(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

// Unlike IsBlank this counts code 0, so an item holding it is quoted.
bool NeedsQuotes(std::string_view item, char separator) {
  return std::ranges::any_of(
      item, [separator](char c) { return static_cast<unsigned char>(c) <= 32 || c == '"' || c == separator; });
}

// An empty item needs no quotes and writes nothing, yet reads back as empty between commas.
// Example: a"b is written as "a""b".
void AppendItem(std::string& out, std::string_view item, char separator = ',') {
  if (!NeedsQuotes(item, separator)) {
    out += item;
    return;
  }
  out += '"';
  for (char c : item) {
    if (c == '"') {
      out += '"';
    }
    out += c;
  }
  out += '"';
}

// From the opening quote at position; leaves position after the closing quote.
std::string ReadQuotedItem(std::string_view text, std::size_t& position) {
  std::string item;
  ++position;
  for (;;) {
    const std::size_t quote = text.find('"', position);
    // An unclosed quote takes the rest of the text as the item.
    if (quote == std::string_view::npos) {
      item += text.substr(position);
      position = text.size();
      return item;
    }
    item += text.substr(position, quote - position);
    // A doubled quote is one quote in the item, and the search goes on after it. Example: "a""b"
    // yields a"b, with position left after the last quote.
    if (quote + 1 < text.size() && text[quote + 1] == '"') {
      item += '"';
      position = quote + 2;
    } else {
      position = quote + 1;
      return item;
    }
  }
}

std::string ReadPlainItem(std::string_view text, std::size_t& position) {
  const std::size_t start = position;
  while (position < text.size() && !IsBlank(text[position]) && text[position] != ',') {
    ++position;
  }
  return std::string(text.substr(start, position - start));
}

void SkipBlanks(std::string_view text, std::size_t& position) {
  while (position < text.size() && IsBlank(text[position])) {
    ++position;
  }
}

}  // namespace

std::string ExportCommaText(std::span<const TVariable> variables) {
  std::string out;
  for (std::size_t i = 0; i < variables.size(); ++i) {
    if (i > 0) {
      out += ',';
    }
    AppendItem(out, variables[i].name);
    out += ',';
    AppendItem(out, variables[i].value);
  }
  return out;
}

std::string JoinDelimited(std::span<const std::string> items, char separator) {
  // Written as two quotes because empty text splits into no items at all.
  if (items.size() == 1 && items.front().empty()) return "\"\"";
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += separator;
    AppendItem(out, items[i], separator);
  }
  return out;
}

std::string JoinCommaText(std::span<const std::string> items) { return JoinDelimited(items, ','); }

std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> items;
  std::size_t position = 0;
  SkipBlanks(text, position);
  while (position < text.size()) {
    // After an item, blanks and at most one comma are skipped, so "a b" also gives two items.
    items.push_back(text[position] == '"' ? ReadQuotedItem(text, position) : ReadPlainItem(text, position));
    SkipBlanks(text, position);
    if (position < text.size() && text[position] == ',') {
      ++position;
      // The loop would end without reading the item after a final comma, so it is added here.
      // Example: "A," gives A and an empty item.
      if (position == text.size()) {
        items.emplace_back();
      }
      SkipBlanks(text, position);
    }
  }
  return items;
}

std::vector<TVariable> VariablesFromCommaText(std::string_view text) {
  std::vector<std::string> items = SplitCommaText(text);
  std::vector<TVariable> variables;
  // Half the items, rounded up: 5 items make 3 variables, the last with an empty value.
  variables.reserve((items.size() + 1) / 2);
  for (std::size_t i = 0; i < items.size(); i += 2) {
    variables.push_back({std::move(items[i]), i + 1 < items.size() ? std::move(items[i + 1]) : std::string()});
  }
  return variables;
}

}  // namespace corvane
