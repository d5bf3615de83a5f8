// A web media block's archive through TExtractMedia, kel.dll and the real
// file system, under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "media/extraction_workers.h"
#include "platform/media/kel_archive_library.h"
#include "platform/system/windows_file_system.h"
#include "platform/media/tests/content_files.h"
#include "tests/support/fixture_paths.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using corvane::test::FixturePath;

using corvane::test::ContentText;
using corvane::test::ReadFileText;

TEST(ExtractMediaOnWindows, PlacesTheBlockInTheDataFolder) {
  TWindowsFileSystem files;
  const fs::path root = fs::path(files.TemporaryFolder()) / "extract-media-test";
  // Clears anything a previous run left under the root, so the checks below see only what this run
  // produced.
  fs::remove_all(root);
  fs::create_directories(root);
  const fs::path archive = root / "media_block.7z";
  fs::copy_file(FixturePath("media_block.7z"), archive);
  // Left over from an earlier run: replaced.
  fs::create_directories(root / "data" / "media_block");
  std::ofstream(root / "data" / "media_block" / "readme.txt") << "old";

  TMediaArchive media;
  media.archivePath = archive.string();
  media.dataFolder = (root / "data").string() + "\\";
  // The map is read in threes: block name, file inside the block, folder under the data folder.
  // The second entry names the block in capitals and gives a folder without a trailing backslash,
  // yet both targets must receive the file.
  media.mediaFileMap = {"media_block", "Plugins\\x86\\deep.txt", "bin\\",  //
                        "MEDIA_BLOCK", "Plugins\\x86\\deep.txt", "also\\deeper"};
  TKelArchiveLibrary library;
  TExtractionJob job(MediaExtractionRequest(media, files), nullptr, "% complete");
  int wakes = 0;
  // The wake callback only counts calls; the test expects exactly one.
  TExtractMedia(job, media, library, files, [&] { ++wakes; }).Execute();

  ASSERT_TRUE(job.Succeeded()) << job.ErrorText();
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(ReadFileText(root / "data" / "bin" / "deep.txt"), ContentText("Plugins/x86/deep.txt"));
  EXPECT_EQ(ReadFileText(root / "data" / "also" / "deeper" / "deep.txt"), ContentText("Plugins/x86/deep.txt"));
  // The stale "old" readme must have been replaced by the archive's own copy.
  EXPECT_EQ(ReadFileText(root / "data" / "media_block" / "readme.txt"), ContentText("readme.txt"));
  EXPECT_EQ(ReadFileText(root / "data" / "media_block" / "Plugins" / "helper.txt"), ContentText("Plugins/helper.txt"));
  // The mapped file leaves its place inside the block, so each target receives it and the block
  // keeps no copy.
  EXPECT_FALSE(fs::exists(root / "data" / "media_block" / "Plugins" / "x86" / "deep.txt")) << "moved, not copied";
  // Neither an extraction folder in the temporary folder nor the archive itself may remain
  // afterwards.
  EXPECT_FALSE(fs::exists(fs::path(files.TemporaryFolder()) / "media_block"));
  EXPECT_FALSE(fs::exists(archive));
  fs::remove_all(root);
}

}  // namespace
}  // namespace corvane
