/*
 * Checks DeploySevenZipCodecs against a fake host that records the folders made, resources written
 * and folder stored. Every library is written below a per-user Seven Zip folder before that folder
 * is recorded, and each failure stops before recording. The host's files and inUse model written
 * files and files held elsewhere; writing to a held path leaves it as it was.
 */
#include "media/codec_deployment.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace corvane {
namespace {

class TFakeDeploymentHost final : public TCodecDeploymentHost {
public:
  // Only the local folder is known; ShellFolder's operator[] gives an empty text for any other
  // kind.
  std::map<TShellFolder, std::string> shellFolders = {{TShellFolder::LocalAppData, "C:\\Users\\me\\AppData\\Local"}};
  std::string failingFolder;
  std::string failingResource;
  bool throwOnWrite = false;
  // The files below the folder and whether they may be replaced.
  std::map<std::string, std::string> files;
  std::set<std::string> inUse;

  std::vector<std::string> folders;
  std::vector<std::string> writes;
  std::vector<std::string> stored;

  std::string ShellFolder(TShellFolder kind) override { return shellFolders[kind]; }
  bool CreateFolderTree(const std::string& folder) override {
    folders.push_back(folder);
    return folder != failingFolder;
  }
  // A held path is not changed, and a failing resource removes its file, so only a FileExists
  // check afterwards can tell.
  void WriteResource(std::string_view resource, const std::string& path) override {
    if (throwOnWrite) throw std::runtime_error("no memory");
    writes.push_back(std::string(resource) + " -> " + path);
    if (inUse.contains(path)) return;
    if (resource == failingResource) {
      files.erase(path);
    } else {
      files[path] = resource;
    }
  }
  bool FileExists(const std::string& path) override { return files.contains(path); }
  void StoreCodecFolder(const std::string& folder) override { stored.push_back(folder); }
};

TEST(CodecDeploymentTest, WritesEveryLibraryThenRecordsTheFolder) {
  TFakeDeploymentHost host;
  EXPECT_TRUE(DeploySevenZipCodecs(host));
  const std::string root = "C:\\Users\\me\\AppData\\Local\\Seven Zip\\";
  // Both folders are made before any library is written.
  EXPECT_EQ(host.folders, std::vector<std::string>({root + "Codecs", root + "Formats"}));
  EXPECT_EQ(host.writes, std::vector<std::string>({
                             "CODECAES -> " + root + "Codecs\\Aes.dll",
                             "CODEC7ZAES -> " + root + "Codecs\\7zAes.dll",
                             "CODECBRANCH -> " + root + "Codecs\\Branch.dll",
                             "CODECCOPY -> " + root + "Codecs\\Copy.dll",
                             "CODECLZMA -> " + root + "Codecs\\LZMA.dll",
                             "CODECSWAP -> " + root + "Codecs\\Swap.dll",
                             "FORMAT7Z -> " + root + "Formats\\7z.dll",
                         }));
  // The recorded folder is the Seven Zip root with its trailing backslash.
  EXPECT_EQ(host.stored, std::vector<std::string>({root}));
}

TEST(CodecDeploymentTest, PerUserFolderFallsBackInOrder) {
  struct TCase {
    std::string local, roaming, desktop, expected;
  };
  // Fallback: local, then roaming, then the folder above Desktop plus Application Data, each
  // ending in a backslash. C:\U\Desktop gives C:\U\Application Data\; a Desktop with no folder
  // part gives nothing.
  const TCase cases[] = {
      {"C:\\L", "C:\\R", "C:\\U\\Desktop", "C:\\L\\"},
      {"", "C:\\R\\", "C:\\U\\Desktop", "C:\\R\\"},
      {"", "", "C:\\U\\Desktop", "C:\\U\\Application Data\\"},
      {"", "", "C:\\U\\Desktop\\", "C:\\U\\Application Data\\"},
      {"", "", "Desktop", ""},
      {"", "", "", ""},
  };
  for (const TCase& c : cases) {
    TFakeDeploymentHost host;
    host.shellFolders = {
        {TShellFolder::LocalAppData, c.local}, {TShellFolder::AppData, c.roaming}, {TShellFolder::Desktop, c.desktop}};
    EXPECT_EQ(PerUserDataFolder(host), c.expected) << c.local << "|" << c.roaming << "|" << c.desktop;
  }
}

TEST(CodecDeploymentTest, AFailureStopsItWithoutTheRegistryValue) {
  TFakeDeploymentHost noFolder;
  noFolder.shellFolders.clear();
  EXPECT_FALSE(DeploySevenZipCodecs(noFolder));
  // Without a per-user folder nothing is created.
  EXPECT_TRUE(noFolder.folders.empty());

  TFakeDeploymentHost folderFails;
  folderFails.failingFolder = "C:\\Users\\me\\AppData\\Local\\Seven Zip\\Formats";
  EXPECT_FALSE(DeploySevenZipCodecs(folderFails));
  // The failing Formats folder stops it before the first write, though Codecs was made first.
  EXPECT_TRUE(folderFails.writes.empty());
  EXPECT_TRUE(folderFails.stored.empty());

  TFakeDeploymentHost rowFails;
  rowFails.failingResource = "CODECBRANCH";
  EXPECT_FALSE(DeploySevenZipCodecs(rowFails));
  // Aes, 7zAes and Branch are written; Branch's check fails and Copy is never tried.
  EXPECT_EQ(rowFails.writes.size(), 3u) << "the rows after the failing one are not written";
  EXPECT_TRUE(rowFails.stored.empty());

  TFakeDeploymentHost throws;
  throws.throwOnWrite = true;
  EXPECT_FALSE(DeploySevenZipCodecs(throws));
  EXPECT_TRUE(throws.stored.empty());
}

// Another setup running at the same moment holds a library that differs:
// it stays, and the rest is deployed and recorded all the same.
TEST(CodecDeploymentTest, ALibraryInUseStaysAndTheRestFollows) {
  const std::string root = "C:\\Users\\me\\AppData\\Local\\Seven Zip\\";
  TFakeDeploymentHost host;
  // The held file already exists, so its check passes and the deployment goes on.
  host.files[root + "Codecs\\Branch.dll"] = "an older library";
  host.inUse.insert(root + "Codecs\\Branch.dll");
  EXPECT_TRUE(DeploySevenZipCodecs(host));
  EXPECT_EQ(host.writes.size(), kCodecFiles.size());
  EXPECT_EQ(host.files[root + "Codecs\\Branch.dll"], "an older library");
  EXPECT_EQ(host.files[root + "Formats\\7z.dll"], "FORMAT7Z");
  EXPECT_EQ(host.stored, std::vector<std::string>({root}));

  // Without a file to fall back on, a library that cannot be written stops it.
  TFakeDeploymentHost missing;
  missing.inUse.insert(root + "Codecs\\Copy.dll");
  EXPECT_FALSE(DeploySevenZipCodecs(missing));
  // Aes, 7zAes, Branch and Copy are written; Copy, held and absent, stops it.
  EXPECT_EQ(missing.writes.size(), 4u);
  EXPECT_TRUE(missing.stored.empty());
}

}  // namespace
}  // namespace corvane
