// "Check Service"'s questions to the service control manager.
#pragma once

#include "actions/service_system.h"

namespace corvane {

class TWinServiceManager final : public TServiceManager {
public:
  std::optional<std::uint32_t> CurrentState(const std::string& computer, const std::string& service) override;
};

}  // namespace corvane
