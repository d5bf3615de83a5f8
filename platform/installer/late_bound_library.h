// The installer's system library, bound by name on first use, so the engine
// starts where the library is absent and can use it once something installed
// it. Missing pieces are errors the installer commands report.
#pragma once

#include <string>

#include "platform/system_library.h"

namespace corvane {

class TLateBoundLibrary {
public:
  // fileName: a library of the system folder, e.g. "msi.dll".
  explicit TLateBoundLibrary(std::string fileName);

  // The function's address, looked up once. Throws TInstallerBindError when
  // the library cannot be loaded (tried again on the next call) or lacks the
  // function.
  void* Address(const std::string& function);

  template <typename F>
  F Function(const std::string& function) {
    return reinterpret_cast<F>(Address(function));
  }

private:
  const std::string fileName_;
  TSystemLibrary library_;
};

}  // namespace corvane
