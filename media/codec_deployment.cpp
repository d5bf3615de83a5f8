/*
 * Finds the per-user data folder and deploys the codec table below its Seven Zip folder, with the
 * host doing all shell, file and registry work.
 */
#include "media/codec_deployment.h"

#include <exception>

#include "core/path_text.h"

namespace corvane {
namespace {

std::string ParentFolder(std::string folder) {
  while (!folder.empty() && folder.back() == '\\')
    folder.pop_back();
  const size_t slash = folder.find_last_of('\\');
  // A path without any backslash has no parent and gives empty, which makes the caller return
  // empty.
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

}  // namespace

std::string PerUserDataFolder(TCodecDeploymentHost& host) {
  for (const TShellFolder kind : {TShellFolder::LocalAppData, TShellFolder::AppData}) {
    const std::string folder = host.ShellFolder(kind);
    if (!folder.empty()) return WithTrailingBackslash(folder);
  }
  const std::string besideDesktop = ParentFolder(host.ShellFolder(TShellFolder::Desktop));
  return besideDesktop.empty() ? std::string() : besideDesktop + "Application Data\\";
}

bool DeploySevenZipCodecs(TCodecDeploymentHost& host) {
  try {
    const std::string dataFolder = PerUserDataFolder(host);
    if (dataFolder.empty()) return false;
    const std::string sevenZip = dataFolder + "Seven Zip\\";
    if (!host.CreateFolderTree(sevenZip + "Codecs") || !host.CreateFolderTree(sevenZip + "Formats")) return false;
    // A library another setup has loaded cannot be replaced; it still
    // serves, so the row counts and the next one follows.
    for (const TCodecFile& row : kCodecFiles) {
      const std::string path = sevenZip + std::string(row.file);
      host.WriteResource(row.resource, path);
      if (!host.FileExists(path)) return false;
    }
    host.StoreCodecFolder(sevenZip);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace corvane
