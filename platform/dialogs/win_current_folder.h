// The process's current folder, as the dialogs use it.
#pragma once

#include <string>

#include "dialogs/pool/current_folder.h"

namespace corvane {

// Without a trailing backslash, as the system gives it.
std::string CurrentFolder();

class TWinCurrentFolder final : public dialogs::TCurrentFolder {
public:
  std::string Get() override { return CurrentFolder(); }
  bool Set(const std::string& folder) override;
};

}  // namespace corvane
