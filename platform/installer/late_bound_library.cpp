/*
 * Address loads the named library and looks up a function on request, turning either failure into
 * a TInstallerBindError that names the file and, if needed, the function.
 */
#include "platform/installer/late_bound_library.h"

#include <utility>

#include "installer/installer_api.h"

namespace corvane {

TLateBoundLibrary::TLateBoundLibrary(std::string fileName) : fileName_(std::move(fileName)), library_(fileName_) {}

void* TLateBoundLibrary::Address(const std::string& function) {
  if (!library_.Load()) throw TInstallerBindError::LibraryNotFound(fileName_);
  void* address = library_.Find(function);
  if (!address) throw TInstallerBindError::FunctionNotFound(fileName_, function);
  return address;
}

}  // namespace corvane
