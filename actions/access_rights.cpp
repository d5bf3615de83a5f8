/*
 * Builds the access-allowed entries that grant an account read or full rights to a printer or
 * another secured object, using the NT or 9x family's masks, and splices them into an access list
 * in place of that account's earlier entries. GrantedEntries chooses the entries, and
 * ReplaceAccountEntries places them. ReplaceAccountEntries takes the list by value and returns the
 * changed copy.
 */
#include "actions/access_rights.h"

#include <algorithm>
#include <cstdint>

namespace corvane {
namespace {

// Flags for entries that pass to both child objects and child containers; every entry for a kind
// other than a printer carries them.
constexpr std::uint8_t kInheritedByAll = kObjectInherit | kContainerInherit;

// The NT family's masks: printer read (READ_CONTROL with print access),
// all printer rights, all job rights; read and execute, all rights.
constexpr std::uint32_t kPrinterRead = 131080;
constexpr std::uint32_t kPrinterAll = 983052;
constexpr std::uint32_t kPrinterJobsAll = 983056;
constexpr std::uint32_t kReadAndExecute = 1179817;
constexpr std::uint32_t kAllRights = 2032127;
// The 9x family's.
constexpr std::uint32_t k9xPrinter = 183;
constexpr std::uint32_t k9xRead = 129;
constexpr std::uint32_t k9xFull = 183;

TAccessEntry Allowed(std::uint32_t mask, std::uint8_t flags, const std::string& account) {
  return {TAceType::Allowed, flags, mask, account};
}

}  // namespace

std::vector<TAccessEntry> GrantedEntries(TSecuredKind kind, TAccessLevel level, bool ntFamily,
                                         const std::string& account) {
  const bool full = level == TAccessLevel::Full;
  if (kind == TSecuredKind::Printer) {
    if (!ntFamily) return {Allowed(k9xPrinter, 0, account)};
    if (!full) return {Allowed(kPrinterRead, 0, account)};
    // Full printer access on the NT family gives two entries: one for the printer itself, and one
    // that only passes to the objects below it and never applies to the printer.
    return {Allowed(kPrinterAll, 0, account), Allowed(kPrinterJobsAll, kObjectInherit | kInheritOnly, account)};
  }
  if (!ntFamily) return {Allowed(full ? k9xFull : k9xRead, kInheritedByAll, account)};
  return {Allowed(full ? kAllRights : kReadAndExecute, kInheritedByAll, account)};
}

TAccessList ReplaceAccountEntries(TAccessList list, const std::string& account,
                                  const std::vector<TAccessEntry>& added) {
  // Removing first keeps a repeated call for the same account from piling up entries.
  std::erase_if(list.entries, [&account](const TAccessEntry& entry) { return entry.account == account; });
  // With no inherited entry, find_if gives end() and the added entries go at the end of the list.
  const auto firstInherited = std::find_if(list.entries.begin(), list.entries.end(),
                                           [](const TAccessEntry& entry) { return (entry.flags & kInherited) != 0; });
  list.entries.insert(firstInherited, added.begin(), added.end());
  // Set even when the incoming list was marked absent, so the result always counts as a list.
  list.present = true;
  return list;
}

}  // namespace corvane
