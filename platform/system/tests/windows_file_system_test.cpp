// The file system on Windows: files read whole, stamped and listed.
#include "platform/system/windows_file_system.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace corvane {
namespace {

// Each test gets a per-process folder under the temp path, holding one subfolder, so listing and
// reading can be checked against a folder entry.
class WindowsFileSystem : public testing::Test {
protected:
  void SetUp() override {
    char temp[MAX_PATH + 1];
    GetTempPathA(sizeof(temp), temp);
    folder_ = std::string(temp) + "text-files-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
    CreateDirectoryA((folder_ + "translations.Folder").c_str(), nullptr);
  }
  // Only the listed files are deleted, since FileNames lists no folders; the subfolder is removed
  // before its parent.
  void TearDown() override {
    for (const std::string& name : files_.FileNames(folder_))
      DeleteFileA((folder_ + name).c_str());
    RemoveDirectoryA((folder_ + "translations.Folder").c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  // Binary mode keeps \r\n as two bytes, so the sizes checked later match the text.
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(folder_ + name, std::ios::binary) << content;
  }

  std::string folder_;
  TWindowsFileSystem files_;
};

TEST_F(WindowsFileSystem, ListsFilesNotFolders) {
  Write("translations.German", "Hallo\r\n");
  Write("Product.mtx", "");
  std::vector<std::string> names = files_.FileNames(folder_);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Product.mtx", "translations.German"}));
  // A folder that does not exist lists as empty rather than failing.
  EXPECT_TRUE(files_.FileNames(folder_ + "missing\\").empty());
}

TEST_F(WindowsFileSystem, ReadsWholeFilesAndTellsMissingOnesAndFolders) {
  // 13 bytes with a NUL inside them: the read must return the whole file, not stop at the NUL.
  Write("translations.German", std::string("Hallo\r\n\0zwei", 13));
  EXPECT_EQ(files_.ReadWholeFile(folder_ + "translations.German"), std::string("Hallo\r\n\0zwei", 13));
  // The letter case differs from the name on disk, and the file is still found.
  EXPECT_EQ(files_.ReadWholeFile(folder_ + "TRANSLATIONS.german"), std::string("Hallo\r\n\0zwei", 13));
  EXPECT_EQ(files_.ReadWholeFile(folder_ + "translations.French"), std::nullopt);
  EXPECT_TRUE(files_.FileExists(folder_ + "translations.German"));
  // A folder is not a file, and it has no stamp.
  EXPECT_FALSE(files_.FileExists(folder_ + "translations.Folder"));
  EXPECT_EQ(files_.Stamp(folder_ + "translations.Folder"), std::nullopt);
  EXPECT_EQ(files_.Stamp(folder_ + "translations.French"), std::nullopt);
}

TEST_F(WindowsFileSystem, StampChangesWhenTheFileIsRewritten) {
  Write("translations.German", "eins\r\n");
  const std::optional<TFileStamp> first = files_.Stamp(folder_ + "translations.German");
  ASSERT_TRUE(first);
  // "eins" plus CRLF is six bytes.
  EXPECT_EQ(first->size, 6u);
  EXPECT_EQ(files_.Stamp(folder_ + "translations.German"), first);
  Sleep(20);  // past the file system's clock step
  Write("translations.German", "zwei\r\n");
  const std::optional<TFileStamp> second = files_.Stamp(folder_ + "translations.German");
  ASSERT_TRUE(second);
  // The size is the same both times, so only the time of writing can tell the stamps apart.
  EXPECT_EQ(second->size, first->size);
  EXPECT_NE(second, first);
}

}  // namespace
}  // namespace corvane
