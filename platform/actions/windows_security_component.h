// The security component on the system's own functions: shares through the
// network management library (bound when first used), access lists through
// the named-object security calls, accounts through the account lookup.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "actions/security_component.h"
#include "platform/system_library.h"

namespace corvane {

class TWinSecurityComponent final : public TSecurityComponent {
public:
  TWinSecurityComponent();

  bool CreateShare(const TShareRequest& share) override;
  bool DeleteShare(const std::string& computer, const std::string& name) override;
  std::optional<std::string> Account(TAccountKind kind, const std::string& name) override;
  std::optional<TAccessList> ReadAccessList(const TSecuredObject& object) override;
  bool WriteAccessList(const TSecuredObject& object, const TAccessList& list) override;

private:
  TSystemLibrary netapi_;
};

// A registry key's name as the named-object calls take it ("MACHINE\..."),
// from the long or short form of its root ("HKEY_LOCAL_MACHINE\...",
// "HKLM\..."); none for a name without a known root.
std::optional<std::string> SecurityKeyName(std::string_view keyName);

}  // namespace corvane
