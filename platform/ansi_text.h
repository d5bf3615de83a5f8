// Texts between the engine's ANSI code page and the system's wide calls.
#pragma once

#include <string>

namespace corvane {

std::wstring WideFromAnsi(const std::string& text);
std::string AnsiFromWide(const std::wstring& text);

}  // namespace corvane
