// Reads a page as browsers do for the pages setups show: whatever the
// source, a tree comes out. Unclosed and misnested tags are closed where
// they stop making sense, unknown entities stay as written, comments and
// scripts are dropped, style sheets and the title kept aside.
#pragma once

#include <string>
#include <string_view>

#include "dialogs/html/html_document.h"

namespace corvane::html {

TDocument ParseHtml(std::string_view source);

// Named (the common ones) and numeric character references turned into
// Windows-1252 characters; a character outside it becomes "?".
std::string DecodeEntities(std::string_view text);

// A refresh header's content, "5; URL=page2.htm"; none when it has no delay.
std::optional<TRefresh> ParseRefresh(std::string_view content);

}  // namespace corvane::html
