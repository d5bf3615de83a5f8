/*
 * Stores each defined name upper-cased by the set's letter-case mapping, so Exists ignores case;
 * defining an empty name does nothing.
 */
#include "script/validation/known_variables.h"

namespace corvane {

void TKnownVariableSet::Clear() { upperNames_.clear(); }

bool TKnownVariableSet::Exists(std::string_view name) const { return upperNames_.contains(letterCase_.Upper(name)); }

void TKnownVariableSet::Define(std::string_view name) {
  if (!name.empty()) {
    upperNames_.insert(letterCase_.Upper(name));
  }
}

}  // namespace corvane
