// What "Check Service" asks of the service control manager.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

class TServiceManager {
public:
  virtual ~TServiceManager() = default;
  // The service's current-state code (1 stopped ... 7 paused); none when the
  // manager of the computer (empty: this one), the service or its status
  // cannot be reached.
  virtual std::optional<std::uint32_t> CurrentState(const std::string& computer, const std::string& service) = 0;
};

}  // namespace corvane
