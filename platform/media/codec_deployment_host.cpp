#include "platform/media/codec_deployment_host.h"

#include <windows.h>

namespace corvane {

std::string TWinCodecDeploymentHost::ShellFolder(TShellFolder kind) { return shellFolders_.Path(kind); }

bool TWinCodecDeploymentHost::CreateFolderTree(const std::string& folder) { return files_.CreateFolders(folder); }

void TWinCodecDeploymentHost::WriteResource(std::string_view resource, const std::string& path) {
  const std::string name(resource);
  const HRSRC found = FindResourceA(nullptr, name.c_str(), RT_RCDATA);
  const HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
  const auto* data = static_cast<const char*>(loaded ? LockResource(loaded) : nullptr);
  if (!data) return;
  const std::string_view library(data, SizeofResource(nullptr, found));
  // Every start deploys; a library already in place, byte for byte, is left
  // alone, so a setup still running from it is not disturbed.
  const std::optional<TFileStamp> stamp = files_.Stamp(path);
  if (stamp && stamp->size == library.size() && files_.ReadWholeFile(path) == library) return;
  files_.RemoveFile(path);
  // A cut-off library must not pass for a deployed one.
  if (!files_.WriteFile(path, {library})) files_.RemoveFile(path);
}

bool TWinCodecDeploymentHost::FileExists(const std::string& path) { return files_.FileExists(path); }

void TWinCodecDeploymentHost::StoreCodecFolder(const std::string& folder) {
  registry_.Write({TRegistryRoot::CurrentUser, "SOFTWARE\\Tessaly\\Corvane\\Seven Zip"}, "Path",
                  TRegistryValue::String(folder));
}

void DeploySevenZipCodecsAtStart() {
  TWinCodecDeploymentHost host;
  DeploySevenZipCodecs(host);
}

}  // namespace corvane
