// Late-bound automation over the system's COM: objects made from their
// program identifier and called through their dispatch interface by name.
// COM is initialised on the calling thread from the first object made until
// the last one goes; every object is used on that thread.
#pragma once

#include "actions/automation.h"

namespace corvane {

class TWinAutomation final : public TAutomation {
public:
  TAutomationObjectPtr Create(std::string_view programId) override;
};

}  // namespace corvane
