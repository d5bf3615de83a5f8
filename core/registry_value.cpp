/*
 * Builds and reads registry data in the byte form the registry stores. Strings end in a zero byte,
 * and a multi-string is a run of zero-ended texts followed by one more zero. Numbers are stored
 * little-endian. The factories produce this layout, and Text, Texts and Number read it back,
 * accepting data that lacks terminators or bytes. ReadRegistryString joins a registry read with
 * Text, and only for the two string types.
 */
#include "core/registry.h"

#include <algorithm>

namespace corvane {
namespace {

std::string WithZero(std::string_view text) {
  std::string data(text);
  data += '\0';
  return data;
}

std::string LittleEndian(std::uint64_t number, std::size_t bytes) {
  std::string data;
  for (std::size_t i = 0; i < bytes; ++i)
    data += static_cast<char>((number >> (8 * i)) & 0xFF);
  return data;
}

}  // namespace

TRegistryValue TRegistryValue::String(std::string_view text) { return {TRegistryType::String, WithZero(text)}; }

TRegistryValue TRegistryValue::ExpandString(std::string_view text) {
  return {TRegistryType::ExpandString, WithZero(text)};
}

TRegistryValue TRegistryValue::MultiString(const std::vector<std::string>& texts) {
  std::string data;
  for (const std::string& text : texts)
    data += WithZero(text);
  // An empty list still gets this zero, so its data is one zero byte, which Texts reads back as no
  // texts.
  data += '\0';
  return {TRegistryType::MultiString, data};
}

TRegistryValue TRegistryValue::Number32(std::uint32_t number) {
  return {TRegistryType::Number32, LittleEndian(number, 4)};
}

TRegistryValue TRegistryValue::Number64(std::uint64_t number) {
  return {TRegistryType::Number64, LittleEndian(number, 8)};
}

TRegistryValue TRegistryValue::Binary(std::string_view bytes) { return {TRegistryType::Binary, std::string(bytes)}; }

// Without a zero, find gives npos and the whole data is returned.
std::string TRegistryValue::Text() const { return data_.substr(0, data_.find('\0')); }

std::vector<std::string> TRegistryValue::Texts() const {
  std::vector<std::string> texts;
  // An empty text inside the list also stops the loop, so texts after it are not returned.
  for (std::size_t start = 0; start < data_.size();) {
    // min turns a missing final zero into the data end, so a last text without a terminator is
    // still taken.
    const std::size_t end = std::min(data_.find('\0', start), data_.size());
    if (end == start) break;  // the empty text that ends the list
    texts.push_back(data_.substr(start, end - start));
    start = end + 1;
  }
  return texts;
}

std::uint64_t TRegistryValue::Number() const {
  std::uint64_t number = 0;
  // Only the first eight bytes count; with 4 bytes the upper half stays zero, so 04 03 02 01 reads
  // as 0x01020304.
  for (std::size_t i = 0; i < data_.size() && i < 8; ++i) {
    number |= std::uint64_t{static_cast<unsigned char>(data_[i])} << (8 * i);
  }
  return number;
}

}  // namespace corvane

namespace corvane {

std::optional<std::string> ReadRegistryString(TRegistry& registry, const TRegistryKeyPath& key,
                                              const std::string& name) {
  const TRegistryRead read = registry.Read(key, name);
  const TRegistryType type = read.value.Type();
  // A read that is not Found gives nothing, whatever type its value holds.
  if (read.status != TRegistryReadStatus::Found ||
      (type != TRegistryType::String && type != TRegistryType::ExpandString)) {
    return std::nullopt;
  }
  return read.value.Text();
}

}  // namespace corvane
