/*
 * Holds the script's variables as an ordered vector of name/value pairs, with a name index that
 * maps a name, matched by the store's letter-case mapping, to its position in that vector. Every
 * public operation takes the one mutex, and the vector and index change together under it so their
 * positions stay in step. Writes go through SetLocked, which applies the silent-run protection of
 * command-line overrides and turns an ABORT assignment into the cancel flag. Error texts are
 * fetched only after the lock is released.
 */
#include "script/variable_store.h"

#include <algorithm>
#include <utility>

#include "core/script_error.h"
#include "core/text_rules.h"
#include "script/comma_text.h"
#include "script/substitution.h"

namespace corvane {

// portableCase_ is declared first, so it is constructed before letterCase_ binds to it and index_
// is built with it.
TVariableStore::TVariableStore(const TMessageTable& messages, TEngineFlags& flags,
                               std::vector<std::string> overrideNames)
    : TVariableStore(messages, flags, std::move(overrideNames), portableCase_) {}

TVariableStore::TVariableStore(const TMessageTable& messages, TEngineFlags& flags,
                               std::vector<std::string> overrideNames, const TCaseMapping& letterCase)
    : letterCase_(letterCase),
      messages_(messages),
      flags_(flags),
      overrideNames_(std::move(overrideNames)),
      index_(letterCase) {}

bool TVariableStore::Exists(std::string_view name) const {
  const std::lock_guard lock(mutex_);
  return index_.Find(name).has_value();
}

std::string TVariableStore::Get(std::string_view name) const {
  std::optional<std::string> value = Find(name);
  if (!value) {
    // Find has already released the lock, so the message table is consulted unlocked.
    throw TScriptError(messages_.Text(TMessage::GetUndefinedVariable) + std::string(name));
  }
  return std::move(*value);
}

std::optional<std::string> TVariableStore::Find(std::string_view name) const {
  const std::lock_guard lock(mutex_);
  const std::optional<std::size_t> position = index_.Find(name);
  if (!position) {
    return std::nullopt;
  }
  return variables_[*position].value;
}

void TVariableStore::Define(std::string_view name, std::string_view value, std::string_view phase) {
  if (name.empty()) {
    return;
  }
  const std::lock_guard lock(mutex_);
  // A new name is indexed at the current size, which becomes its position once it is pushed; an
  // existing name keeps its place and only its value changes.
  if (!index_.Find(name)) {
    index_.Add(name, variables_.size());
    variables_.push_back({std::string(name), std::string()});
  }
  SetLocked(name, value, phase);
}

void TVariableStore::Set(std::string_view name, std::string_view value, std::string_view phase) {
  std::unique_lock lock(mutex_);
  if (!SetLocked(name, value, phase)) {
    // Released before the message table is asked for the text, keeping calls into other parts
    // outside the lock.
    lock.unlock();
    throw TScriptError(messages_.Text(TMessage::SetUndefinedVariable) + std::string(name));
  }
}

bool TVariableStore::IsProtected(std::string_view name, std::string_view phase) const {
  // Protection applies only in silent runs, and the inject-override phase is how the overrides
  // themselves get written.
  if (phase == kPhaseInjectOverride || !flags_.silent.load()) {
    return false;
  }
  const std::string upperName = UpperName(name);
  // Linear scan comparing upper-case spellings, so "path" and "PATH" protect each other.
  return std::ranges::any_of(overrideNames_,
                             [&](const std::string& overridden) { return UpperName(overridden) == upperName; });
}

bool TVariableStore::SetLocked(std::string_view name, std::string_view value, std::string_view phase) {
  if (IsProtected(name, phase)) {
    // Reported as success, so Set does not throw for a protected name even when it is not yet
    // defined.
    return true;
  }
  const std::optional<std::size_t> position = index_.Find(name);
  if (!position) {
    return false;
  }
  variables_[*position].value = value;
  if (UpperName(name) == "ABORT") {
    // Every assignment to ABORT, in any letter case, sets or clears the cancel flag.
    flags_.cancel = IsTrue(value);
  }
  return true;
}

std::string TVariableStore::Substitute(std::string_view text) const {
  const std::lock_guard lock(mutex_);
  return corvane::Substitute(text, variables_, index_);
}

std::string TVariableStore::SubstituteNormalised(std::string_view text) const {
  return CollapseDoubledBackslashes(Substitute(text));
}

std::optional<std::string> TVariableStore::ResolveLocked(std::string_view text) const {
  const std::optional<std::size_t> position = index_.Find(NamedVariable(text));
  if (!position) {
    return std::nullopt;
  }
  // The stored value is itself substituted against the store, so a value holding "$X$" comes back
  // with X's value.
  return corvane::Substitute(variables_[*position].value, variables_, index_);
}

std::string TVariableStore::ResolveReference(std::string_view text) const {
  const std::lock_guard lock(mutex_);
  return ResolveLocked(text).value_or(std::string(kUnresolvedReference));
}

std::string TVariableStore::ResolveReferenceOrEmpty(std::string_view text) const {
  const std::lock_guard lock(mutex_);
  return ResolveLocked(text).value_or(std::string());
}

std::string TVariableStore::Export() const {
  const std::lock_guard lock(mutex_);
  return ExportCommaText(variables_);
}

void TVariableStore::Import(std::string_view commaText) {
  std::vector<TVariable> variables = VariablesFromCommaText(commaText);
  // The parse and the index are built before locking, so readers wait only for the swap and see
  // either the old store or the new one whole.
  TNameIndex index(letterCase_);
  index.Rebuild(variables);
  const std::lock_guard lock(mutex_);
  variables_ = std::move(variables);
  index_ = std::move(index);
}

std::vector<TVariable> TVariableStore::Variables() const {
  const std::lock_guard lock(mutex_);
  return variables_;
}

void TVariableStore::Clear() {
  const std::lock_guard lock(mutex_);
  variables_.clear();
  // The index is rebuilt from the now-empty vector so no stale positions remain.
  index_.Rebuild(variables_);
}

}  // namespace corvane
