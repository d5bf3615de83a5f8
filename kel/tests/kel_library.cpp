/*
 * Loads kel.dll by path and looks up its four exports by name, so the tests call it the way any
 * caller would. A missing library or export becomes a gtest failure instead of a crash, and the
 * affected pointers stay null. The destructor frees the library only if it was loaded.
 */
#include "kel/tests/kel_library.h"

#include <gtest/gtest.h>

namespace corvane::kel::test {
namespace {

// The FARPROC is cast through void* to the exact pointer type. On a missing export the failure is
// recorded but null is still returned, so the test goes on.
template <class TFunction>
TFunction Export(HMODULE module, const char* name) {
  auto* function = reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  EXPECT_NE(function, nullptr) << "kel.dll does not export " << name;
  return function;
}

}  // namespace

TKelLibrary::TKelLibrary(const std::string& path) : module_(LoadLibraryA(path.c_str())) {
  if (!module_) {
    ADD_FAILURE() << "cannot load " << path << " (error " << GetLastError() << ")";
    return;
  }
  openListArchive = Export<decltype(openListArchive)>(module_, "OpenListArchive");
  closeListArchive = Export<decltype(closeListArchive)>(module_, "CloseListArchive");
  extractArchive = Export<decltype(extractArchive)>(module_, "ExtractArchive");
  getLastArchiveError = Export<decltype(getLastArchiveError)>(module_, "GetLastArchiveError");
}

TKelLibrary::~TKelLibrary() {
  if (module_) FreeLibrary(module_);
}

// GetModuleFileNameA returns the count of characters written, so the resize trims the padding. The
// +1 keeps the last backslash; with no backslash, npos + 1 wraps to 0 and the result is empty.
std::string ProgramFolder() {
  std::string path(MAX_PATH, '\0');
  path.resize(GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of('\\') + 1);
}

}  // namespace corvane::kel::test
