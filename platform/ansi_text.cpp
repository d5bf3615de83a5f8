/*
 * Converts between the ANSI code page and UTF-16 in two calls: with length -1 the first measures
 * the text including its terminator, the second fills the buffer, and the terminator is then cut
 * off.
 */
#include "platform/ansi_text.h"

#include <windows.h>

namespace corvane {

std::wstring WideFromAnsi(const std::string& text) {
  const int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  // 1 is the terminator alone (empty input) and 0 a failed conversion; both give empty text.
  if (size <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), size);
  wide.resize(static_cast<std::size_t>(size - 1));
  return wide;
}

std::string AnsiFromWide(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string ansi(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, ansi.data(), size, nullptr, nullptr);
  ansi.resize(static_cast<std::size_t>(size - 1));
  return ansi;
}

}  // namespace corvane
