// Where each variable name first stands in the store, found in constant time
// without regard to letter case as the given mapping sees it (the system's
// upper case for the ANSI code page).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/case_mapping.h"
#include "script/variable.h"

namespace corvane {

class TNameIndex {
public:
  // letterCase must outlive the index.
  explicit TNameIndex(const TCaseMapping& letterCase) : letterCase_(&letterCase) {}

  void Rebuild(std::span<const TVariable> variables);
  // For a variable appended at position; its name must be new to the index.
  void Add(std::string_view name, std::size_t position);
  std::optional<std::size_t> Find(std::string_view name) const;
  // The form of a name that every spelling of it shares: its upper case.
  std::string Key(std::string_view name) const { return letterCase_->Upper(name); }

  // Whether a token "$NAME$" can only be the text between a "$" and the
  // next one: every name is non-empty, free of "$", and stands once.
  bool NamesAreTokenSafe() const { return tokenSafe_; }

private:
  const TCaseMapping* letterCase_;
  std::unordered_map<std::string, std::size_t> positions_;  // by key
  bool tokenSafe_ = true;
};

}  // namespace corvane
