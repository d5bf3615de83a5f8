// The security component: network shares, accounts and the access lists of
// the objects a setup secures. Accounts travel as SID texts ("S-1-1-0").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

enum class TSecuredKind : std::uint8_t { FileOrFolder, Share, RegistryKey, Service, Printer };

// A registry key is named with its root first, long ("HKEY_LOCAL_MACHINE\...")
// or short ("HKLM\..."); a share, service or printer may be "\\COMPUTER\NAME".
struct TSecuredObject {
  TSecuredKind kind = TSecuredKind::FileOrFolder;
  std::string name;
};

enum class TAccountKind : std::uint8_t { Everyone, CurrentUser, AuthenticatedUsers, Named };

enum class TAceType : std::uint8_t { Allowed = 0, Denied = 1 };

// The system's inheritance flags of an entry.
inline constexpr std::uint8_t kObjectInherit = 0x01;
inline constexpr std::uint8_t kContainerInherit = 0x02;
inline constexpr std::uint8_t kInheritOnly = 0x08;
inline constexpr std::uint8_t kInherited = 0x10;  // came from the parent, not the object's own

struct TAccessEntry {
  TAceType type = TAceType::Allowed;
  std::uint8_t flags = 0;
  std::uint32_t mask = 0;
  std::string account;
  friend bool operator==(const TAccessEntry&, const TAccessEntry&) = default;
};

// present false: the object has no access list at all, so every account has
// full access; present with no entries: no account has any.
struct TAccessList {
  bool present = true;
  std::vector<TAccessEntry> entries;
  friend bool operator==(const TAccessList&, const TAccessList&) = default;
};

// A share as "Create Share" publishes it.
struct TShareRequest {
  std::string computer;  // empty: this computer
  std::string folder;
  std::string name;
  std::string remark;
  std::uint32_t permissions = 0;
  bool unlimitedUsers = false;
  bool persistent = false;  // kept across restarts
  bool systemShare = false;
  std::string password;  // empty: none
  friend bool operator==(const TShareRequest&, const TShareRequest&) = default;
};

class TSecurityComponent {
public:
  virtual ~TSecurityComponent() = default;
  // Each tells whether the system did it.
  virtual bool CreateShare(const TShareRequest& share) = 0;
  // Opens the share of the computer (empty: this one) and deletes it.
  virtual bool DeleteShare(const std::string& computer, const std::string& name) = 0;
  // The account's SID text; name is read for Named only. None when the
  // account cannot be resolved.
  virtual std::optional<std::string> Account(TAccountKind kind, const std::string& name) = 0;
  // None when the object or its list cannot be read, or the list holds
  // entries of kinds other than allowed and denied.
  virtual std::optional<TAccessList> ReadAccessList(const TSecuredObject& object) = 0;
  virtual bool WriteAccessList(const TSecuredObject& object, const TAccessList& list) = 0;
};

}  // namespace corvane
