// The file commands against real files and folders, the search on a real
// worker thread.
#include "actions/file_commands.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/system/windows_system.h"
#include "platform/windows_workers.h"
#include "script/tests/script_fixture.h"

namespace corvane {
namespace {

using test::Set;

class FileCommandsOnWindows : public ::testing::Test {
protected:
  // The per-process folder name keeps test runs that happen at the same time apart. Commands are
  // registered in the constructor so that they exist before any Run.
  FileCommandsOnWindows() : root(files.TemporaryFolder() + "corvane-files-" + std::to_string(GetCurrentProcessId())) {
    RegisterFileCommands(runner.commands, services);
  }
  // ASSERT ends the test early if the root cannot be made. TearDown removes the whole tree,
  // whatever the test left in it.
  void SetUp() override { ASSERT_TRUE(files.CreateFolders(root)); }
  void TearDown() override { files.DeleteFolderTree(root); }

  std::string Path(const std::string& relative) const { return root + "\\" + relative; }
  void Put(const std::string& relative, std::string_view content = "") {
    // Creates the parent folder first. For example, Path("S\\a.txt") is root\S\a.txt, so root\S is
    // created.
    files.CreateFolders(std::string(Path(relative).substr(0, Path(relative).rfind('\\'))));
    ASSERT_TRUE(files.WriteFile(Path(relative), {content}));
  }
  std::size_t Count(const std::string& list) const {
    // Entries are joined with '|', so "a|b|c" has two bars and counts 3. Empty text counts 0.
    return list.empty() ? 0 : static_cast<std::size_t>(std::count(list.begin(), list.end(), '|')) + 1;
  }

  TWindowsFileSystem files;
  TWindowsWorkerThreads workers;
  // Members are built in declaration order, so files and workers exist before services refers to
  // them.
  TFileCommandServices services{files, workers};
  test::TScriptRunner runner;
  const std::string root;
};

TEST_F(FileCommandsOnWindows, ExistenceAndDiskSpace) {
  Put("Sub Folder\\a.txt");
  runner.Run({Set("ROOT", root),
              {"Does File/Folder Exist", {"fileOnFolder", "$ROOT$\\Sub Folder", "TRUE"}},
              {"Does File/Folder Exist", {"folder", "$ROOT$\\Sub Folder\\", "FALSE"}},
              {"Does File/Folder Exist", {"pattern", "$ROOT$\\Sub Folder\\*.txt", "TRUE"}},
              {"Does File/Folder Exist", {"noMatch", "$ROOT$\\*.exe", "TRUE"}},
              {"Check Disk Space", {"free", "$ROOT$", "TRUE"}},
              {"Check Disk Space", {"total", "$ROOT$", "FALSE"}},
              {"Check Disk Space", {"none", "$ROOT$\\missing\\", "TRUE"}}});
  // The expected values show what each line reports. The Sub Folder path with TRUE reads FALSE,
  // and its trailing-backslash form with FALSE reads TRUE. A wildcard matching a.txt reads TRUE,
  // and *.exe, which matches nothing, reads FALSE.
  EXPECT_EQ(runner.Value("FILEONFOLDER"), "FALSE");
  EXPECT_EQ(runner.Value("FOLDER"), "TRUE");
  EXPECT_EQ(runner.Value("PATTERN"), "TRUE");
  EXPECT_EQ(runner.Value("NOMATCH"), "FALSE");
  // The disk figures are parsed as unsigned 64-bit numbers, and the total must be at least the
  // free space.
  const std::uint64_t free = std::stoull(runner.Value("FREE"));
  EXPECT_GT(free, 0u);
  EXPECT_GE(std::stoull(runner.Value("TOTAL")), free);
  // A missing folder gives "0" rather than an error.
  EXPECT_EQ(runner.Value("NONE"), "0");
}

TEST_F(FileCommandsOnWindows, FindAllFilesInTheSearchOrder) {
  Put("S\\a.txt");
  Put("S\\b.doc");
  Put("b.txt");
  runner.Run({Set("ROOT", root), {"Find All Files", {"$ROOT$\\*.txt", "TRUE", "TRUE", "found"}}});
  // Subfolder S's match comes first, then S itself, then the root's match. S appears in the list
  // only because the third argument is TRUE.
  const std::string expected = Path("S\\a.txt") + "|" + Path("S") + "|" + Path("b.txt");
  EXPECT_EQ(runner.Value("FOUND"), expected);
}

TEST_F(FileCommandsOnWindows, FindAllFilesOverAThousandsOfFilesShowsProgressAndStopsOnCancel) {
  // 60 folders of 50 files make 3000 .dat files. With the third argument FALSE the count is
  // exactly 3000, so no folder entries are listed.
  for (int folder = 0; folder < 60; ++folder) {
    for (int file = 0; file < 50; ++file)
      Put("F" + std::to_string(folder) + "\\" + std::to_string(file) + ".dat");
  }
  runner.Run({Set("ROOT", root), {"Find All Files", {"$ROOT$\\*.dat", "TRUE", "FALSE", "all"}}});
  EXPECT_EQ(Count(runner.Value("ALL")), 3000u);
  // After the search the progress range is 100, the last text names a path under root, and the
  // busy flag is cleared again.
  const TProgressValues progress = runner.engine.progress.Snapshot();
  EXPECT_EQ(progress.maximum, 100);
  EXPECT_TRUE(progress.text.starts_with(root)) << progress.text;
  EXPECT_FALSE(runner.engine.flags.busy);

  // With ABORT set to TRUE the search ends with fewer than 3000 results and shows no error.
  runner.Run({Set("ROOT", root), Set("ABORT", "TRUE"), {"Find All Files", {"$ROOT$\\*.dat", "TRUE", "FALSE", "some"}}});
  EXPECT_LT(Count(runner.Value("SOME")), 3000u);
  EXPECT_EQ(runner.ErrorShown(), "");
}

TEST_F(FileCommandsOnWindows, DeleteFilesRecursiveEmptiesTheTreeAndRefusesARoot) {
  for (const char* file : {"1.tmp", "A\\2.tmp", "A\\B\\3.tmp", "A\\B\\C\\4.tmp", "Keep\\kept.txt"})
    Put(file);
  // $UNSET$ names no set variable, so the second pattern has no folder in front of it. The checks
  // after it show that nothing beyond the .tmp files was removed.
  runner.Run(
      {Set("ROOT", root), {"Delete Files Recursive", {"$ROOT$\\*.tmp"}}, {"Delete Files Recursive", {"$UNSET$\\*.*"}}});
  EXPECT_TRUE(files.FolderExists(root));
  // A, A\B and A\B\C held only .tmp files and are gone. Keep holds a .txt file and stays.
  EXPECT_FALSE(files.FolderExists(Path("A")));
  EXPECT_EQ(files.FilesBelow(root), std::vector<std::string>{Path("Keep\\kept.txt")});
}

TEST_F(FileCommandsOnWindows, TextFilesReadAndWrittenWithoutLoss) {
  const std::string longLine(100000, 'x');
  // The file holds CRLF lines, a 100000-character line, a lone CR inside a line, a high byte,
  // 0x1a, and a last line with no line break.
  Put("t.txt", "first\r\n" + longLine + "\r\nlone\rcr \xe9\x1a\r\nno break");
  std::vector<test::TLine> lines = {Set("FILE", Path("t.txt"))};
  // Five reads in a row, each storing LINE|EOF. The fifth shows that reading past the end starts
  // again at the first line.
  for (int i = 1; i <= 5; ++i) {
    lines.push_back({"Read from Text File", {"$FILE$", "line", "eof"}});
    lines.push_back(Set("R" + std::to_string(i), "$LINE$|$EOF$"));
  }
  lines.push_back({"Read from Text File", {"$FILE$", "line", "eof"}});
  lines.push_back({"Write to Text File", {"$FILE$", "top", "TRUE"}});
  lines.push_back({"Write to Text File", {"$FILE$", "bottom", "FALSE"}});
  lines.push_back({"Read from Text File", {"$FILE$", "after", ""}});
  runner.Run(lines);
  EXPECT_EQ(runner.Value("R1"), "first|FALSE");
  EXPECT_EQ(runner.Value("R2"), longLine + "|FALSE");
  // A lone CR and 0x1a stay inside the line. EOF turns TRUE only with the unterminated last line.
  EXPECT_EQ(runner.Value("R3"), "lone\rcr \xe9\x1a|FALSE");
  EXPECT_EQ(runner.Value("R4"), "no break|TRUE");
  EXPECT_EQ(runner.Value("R5"), "first|FALSE");
  // TRUE puts "top" at the start of the file and FALSE appends "bottom". The read after the writes
  // starts again at the top.
  EXPECT_EQ(runner.Value("AFTER"), "top");
  EXPECT_EQ(files.ReadWholeFile(Path("t.txt")),
            "top\r\nfirst\r\n" + longLine + "\r\nlone\rcr \xe9\x1a\r\nno break\r\nbottom\r\n");
}

}  // namespace
}  // namespace corvane
