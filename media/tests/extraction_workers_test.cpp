// The extraction workers and the tree move over an in-memory file system.
#include "media/extraction_workers.h"

#include <gtest/gtest.h>

#include "media/tests/fake_archive_library.h"
#include "media/tests/fake_media.h"
#include "tests/support/fake_file_system.h"

namespace corvane {
namespace {

using test::TFakeLibrary;

using TFileMap = test::TFakeFileSystem::TByPath<std::string>;

// The tree below C:\Temp\B lands below C:\Data\B with its sub-folders made, the older a.txt there
// is replaced, and other.txt, which lies outside the source, is left alone. The source is given
// without a trailing backslash and the target with one, and both are accepted.
TEST(MoveFolderTreeTest, MovesEveryFileReplacingTargetsAndRemovesTheSource) {
  test::TFakeFileSystem files;
  files.files = {{"C:\\Temp\\B\\a.txt", "a"},
                 {"C:\\Temp\\B\\x\\y\\b.txt", "b"},
                 {"C:\\Data\\B\\a.txt", "old"},
                 {"C:\\Temp\\other.txt", "o"}};
  ASSERT_TRUE(MoveFolderTree(files, "C:\\Temp\\B", "C:\\Data\\B\\"));
  EXPECT_EQ(files.files,
            (TFileMap{{"C:\\Data\\B\\a.txt", "a"}, {"C:\\Data\\B\\x\\y\\b.txt", "b"}, {"C:\\Temp\\other.txt", "o"}}));
  EXPECT_TRUE(files.folders.count("C:\\Data\\B\\x\\y"));

  // The first file that cannot be moved ends it; the source stays.
  files.files = {{"C:\\Temp\\B\\a.txt", "a"}, {"C:\\Temp\\B\\b.txt", "b"}};
  // The fake file system refuses to move this path, so MoveFolderTree returns false and a.txt is
  // still in the source.
  files.failingMoves = {"C:\\Temp\\B\\a.txt"};
  EXPECT_FALSE(MoveFolderTree(files, "C:\\Temp\\B\\", "C:\\Data\\B\\"));
  EXPECT_EQ(files.files.count("C:\\Temp\\B\\a.txt"), 1u);
}

// Only the text after the last dot of the file name is dropped, so a dot in a folder name or a
// second dot in the name survives. A bare name with no folder and no extension comes back as it
// is.
TEST(MediaBlockNameTest, IsTheArchivesFileNameWithoutItsExtension) {
  EXPECT_EQ(MediaBlockName("C:\\Temp\\OFFLINE.7z"), "OFFLINE");
  EXPECT_EQ(MediaBlockName("C:\\a.b\\Disk1.part.7z"), "Disk1.part");
  EXPECT_EQ(MediaBlockName("Block"), "Block");
}

// Runs TExtractMedia for the block Disk1. The file map is read here as triples of block, item and
// folder: "disk1" matches Disk1 in spite of its case, and the OTHER triple names another block, so
// it never places X\tool.exe.
class ExtractMediaTest : public ::testing::Test {
protected:
  ExtractMediaTest() {
    archive.archivePath = "C:\\Downloads\\Disk1.7z";
    archive.dataFolder = "C:\\Setup\\data";
    archive.archiveKey = "KEY";
    archive.mediaFileMap = {"Disk1", "bin\\tool.exe", "A",  //
                            "OTHER", "bin\\tool.exe", "X",  //
                            "disk1", "bin\\tool.exe", "B\\C\\"};
    files.files[archive.archivePath] = "7z";
    // The library writes the archive's items below the temporary folder.
    library.duringCall = [this](TArchiveCallbacks& callbacks) {
      callbacks.Progress("Disk1\\bin\\tool.exe", 1, 2);
      files.files["C:\\Temp\\Disk1\\bin\\tool.exe"] = "tool";
      files.files["C:\\Temp\\Disk1\\readme.txt"] = "readme";
    };
  }

  // Executes the worker on this thread and then checks that the job is done and the application
  // was woken exactly once. It copies the request and the error text out of the job for the
  // assertions.
  bool Run() {
    applicationWakes = 0;
    TExtractionJob job(
        MediaExtractionRequest(archive, files), [this] { ++wakes; }, "% complete");
    TExtractMedia(job, archive, library, files, [this] { ++applicationWakes; }).Execute();
    EXPECT_TRUE(job.Done());
    EXPECT_EQ(applicationWakes, 1);
    request = job.Request();
    error = job.ErrorText();
    return job.Succeeded();
  }

  TMediaArchive archive;
  test::TFakeFileSystem files;
  TFakeLibrary library;
  TExtractionRequest request;
  std::string error;
  int wakes = 0;
  int applicationWakes = 0;
};

// The older A\tool.exe is replaced. The mapped item goes to both A and B\C, the unmapped
// readme.txt moves to data\Disk1, and the archive and the temporary items are all gone afterwards.
TEST_F(ExtractMediaTest, PlacesMappedItemsInEveryDestinationAndMovesTheRest) {
  files.files["C:\\Setup\\data\\A\\tool.exe"] = "older";
  ASSERT_TRUE(Run()) << error;
  EXPECT_EQ(request.destination, "C:\\Temp\\");
  EXPECT_EQ(request.password, "KEY");
  EXPECT_TRUE(request.overwriteAnswer);
  EXPECT_TRUE(request.folderFlag);
  EXPECT_EQ(library.extractPassword, "KEY");
  EXPECT_EQ(files.files, (TFileMap{{"C:\\Setup\\data\\A\\tool.exe", "tool"},
                                   {"C:\\Setup\\data\\B\\C\\tool.exe", "tool"},
                                   {"C:\\Setup\\data\\Disk1\\readme.txt", "readme"}}));
  EXPECT_TRUE(files.folders.count("C:\\Setup\\data"));
  // One wake comes from the progress call in duringCall and one from the job's end.
  EXPECT_GE(wakes, 2) << "progress and the end";
}

// With keepArchive set, the archive file is not removed after a successful extraction.
TEST_F(ExtractMediaTest, KeepsTheArchiveWhenAsked) {
  archive.keepArchive = true;
  ASSERT_TRUE(Run()) << error;
  EXPECT_EQ(files.files.count(archive.archivePath), 1u);
}

// A failed extraction reports "#" followed by the library's last error code and leaves the archive
// in place.
TEST_F(ExtractMediaTest, FailsWhenExtractionOrAMoveFails) {
  library.extractResult = false;
  library.lastError = 1007;
  EXPECT_FALSE(Run());
  EXPECT_EQ(error, "#1007");
  EXPECT_EQ(files.files.count(archive.archivePath), 1u) << "a failed archive stays for the retry";

  library.extractResult = true;
  // A failed move also fails the job, and the items still in the temporary folder are not removed.
  files.failingMoves = {"C:\\Temp\\Disk1\\bin\\tool.exe"};
  EXPECT_FALSE(Run());
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(files.files.count("C:\\Temp\\Disk1\\readme.txt"), 1u) << "no clean-up after a failed move";
}

// A job without a wake callback. With both flags false, the library is asked for flat folders, and
// the selection comes from the listed entries. The nested destination folder is created first.
TEST(DirectExtractMediaTest, MakesTheDestinationAndReportsTheResult) {
  test::TFakeFileSystem files;
  TFakeLibrary library;
  library.entries = test::EntriesNamed({"a.txt"});
  int applicationWakes = 0;
  TExtractionJob job({"C:\\a.7z", "C:\\out\\deep", "pw", false, false}, nullptr, "% complete");
  TDirectExtractMedia(job, library, files, [&] { ++applicationWakes; }).Execute();
  EXPECT_TRUE(job.Done());
  EXPECT_TRUE(job.Succeeded());
  EXPECT_TRUE(files.folders.count("C:\\out\\deep"));
  EXPECT_EQ(library.selection, std::vector<std::string>({"a.txt"}));
  EXPECT_EQ(library.folders, kArchiveFlatFolders);
  EXPECT_EQ(applicationWakes, 1);
}

}  // namespace
}  // namespace corvane
