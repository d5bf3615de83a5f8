/*
 * Copies the text and converts the copy in place with the system's ANSI case mapping, so the
 * caller's text is never touched.
 */
#include "platform/system/windows_case_mapping.h"

#include <windows.h>

namespace corvane {

std::string TWindowsCaseMapping::Upper(std::string_view text) const {
  std::string result(text);
  // An empty copy is returned as is, without a call to the system.
  if (!result.empty()) CharUpperBuffA(result.data(), static_cast<DWORD>(result.size()));
  return result;
}

std::string TWindowsCaseMapping::Lower(std::string_view text) const {
  std::string result(text);
  if (!result.empty()) CharLowerBuffA(result.data(), static_cast<DWORD>(result.size()));
  return result;
}

}  // namespace corvane
