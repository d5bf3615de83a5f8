/*
 * Maps each variable name's upper-case key to its first store position, and tracks whether all
 * names are usable as "$NAME$" tokens.
 */
#include "script/name_index.h"

namespace corvane {

void TNameIndex::Rebuild(std::span<const TVariable> variables) {
  positions_.clear();
  tokenSafe_ = true;
  for (std::size_t i = 0; i < variables.size(); ++i) {
    const std::string& name = variables[i].name;
    // try_emplace keeps the first position on a repeated key, so "Path" after "PATH" still finds 0
    // but clears tokenSafe_.
    const bool isNew = positions_.try_emplace(Key(name), i).second;
    tokenSafe_ = tokenSafe_ && isNew && !name.empty() && name.find('$') == std::string::npos;
  }
}

void TNameIndex::Add(std::string_view name, std::size_t position) {
  positions_.emplace(Key(name), position);
  tokenSafe_ = tokenSafe_ && !name.empty() && name.find('$') == std::string_view::npos;
}

std::optional<std::size_t> TNameIndex::Find(std::string_view name) const {
  const auto found = positions_.find(Key(name));
  if (found == positions_.end()) {
    return std::nullopt;
  }
  return found->second;
}

}  // namespace corvane
