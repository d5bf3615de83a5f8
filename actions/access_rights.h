// The entries "Set Access Control" gives an account, and how they replace
// the account's earlier entries in an access list.
#pragma once

#include <string>
#include <vector>

#include "actions/security_component.h"

namespace corvane {

enum class TAccessLevel { Read, Full };

// All of the access-allowed type. The 9x family knows no inheritance of its
// own masks, so its one entry takes the inheritance of the NT family's read
// entry for the same kind of object.
std::vector<TAccessEntry> GrantedEntries(TSecuredKind kind, TAccessLevel level, bool ntFamily,
                                         const std::string& account);

// Every entry of the account removed, the added ones placed after the
// object's own entries and before those it inherits, so the list keeps the
// system's order.
TAccessList ReplaceAccountEntries(TAccessList list, const std::string& account, const std::vector<TAccessEntry>& added);

}  // namespace corvane
