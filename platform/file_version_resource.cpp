#include "platform/file_version_resource.h"

#include <vector>

#include "platform/system_library.h"

namespace corvane {
namespace version_api {
using TGetSize = DWORD(WINAPI*)(LPCSTR, LPDWORD);
using TGetInfo = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID);
using TQuery = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);
}  // namespace version_api

namespace {

// The file's version resource and the call that looks into it; empty when
// the file has none.
struct TVersionBlock {
  TSystemLibrary library{"version.dll"};
  version_api::TQuery query = nullptr;
  std::vector<char> data;

  // Bound at run time: an import would be resolved from the setup's own
  // folder before any of the engine's code runs.
  explicit TVersionBlock(const std::string& path) {
    auto getSize = library.Bind<version_api::TGetSize>("GetFileVersionInfoSizeA");
    auto getInfo = library.Bind<version_api::TGetInfo>("GetFileVersionInfoA");
    query = library.Bind<version_api::TQuery>("VerQueryValueA");
    if (!getSize || !getInfo || !query) return;
    DWORD ignored = 0;
    const DWORD size = getSize(path.c_str(), &ignored);
    if (size == 0) return;
    data.resize(size);
    if (!getInfo(path.c_str(), 0, size, data.data())) data.clear();
  }

  // The entry's bytes, when it has at least minimum of them.
  const void* Entry(const char* name, std::size_t minimum) {
    if (data.empty()) return nullptr;
    void* entry = nullptr;
    UINT size = 0;
    if (!query(data.data(), name, &entry, &size) || size < minimum) return nullptr;
    return entry;
  }
};

}  // namespace

std::optional<TFileVersion> ReadFileVersionResource(const std::string& path) {
  TVersionBlock block(path);
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(block.Entry("\\", sizeof(VS_FIXEDFILEINFO)));
  if (!info || info->dwSignature != VS_FFI_SIGNATURE) return std::nullopt;
  return TFileVersion{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS),
                      LOWORD(info->dwFileVersionLS)};
}

std::optional<std::uint32_t> ReadFileTranslation(const std::string& path) {
  TVersionBlock block(path);
  const auto* entry = static_cast<const WORD*>(block.Entry("\\VarFileInfo\\Translation", 2 * sizeof(WORD)));
  if (!entry) return std::nullopt;
  return static_cast<std::uint32_t>(entry[0]) | (static_cast<std::uint32_t>(entry[1]) << 16);
}

}  // namespace corvane
