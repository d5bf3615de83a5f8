/*
 * Tests the file commands and the search beneath them, over a fake file system and fake workers.
 * SearchFiles is checked directly for its listing order, progress counting and stop request, and
 * IsSafeDeletionPattern for which patterns may be emptied. The fixture registers the commands in a
 * script runner, runs script lines, and checks both the stored variables and what is left in the
 * fake files. The last fixture builds its workers threaded, so a search can be cancelled while it
 * runs.
 */
#include "actions/file_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "actions/file_search.h"
#include "tests/support/fake_workers.h"
#include "script/tests/script_fixture.h"
#include "tests/support/fake_file_system.h"

namespace corvane {
namespace {

using test::Set;
using Paths = std::vector<std::string>;

TEST(FileSearch, FolderEntriesFirstThenTheMatchingFiles) {
  test::TFakeFileSystem files;
  files.Put("C:\\Data\\S\\a.txt", "");
  files.Put("C:\\Data\\S\\skip.doc", "");
  files.Put("C:\\Data\\S\\T\\deep.txt", "");
  files.Put("C:\\Data\\b.txt", "");
  files.folders.insert("C:\\Data\\Empty");
  struct TCase {
    bool subfolders, includeFolders;
    Paths found;
  };
  // In each folder the subfolders come first, each with its own matches before its own entry, and
  // then the folder's matching files. Folder entries ignore the *.txt pattern, which is why Empty
  // is listed. Without subfolders, the top-level folders are listed but not entered.
  const TCase cases[] = {
      {true,
       true,
       {"C:\\Data\\Empty", "C:\\Data\\S\\T\\deep.txt", "C:\\Data\\S\\T", "C:\\Data\\S\\a.txt", "C:\\Data\\S",
        "C:\\Data\\b.txt"}},
      {true, false, {"C:\\Data\\S\\T\\deep.txt", "C:\\Data\\S\\a.txt", "C:\\Data\\b.txt"}},
      {false, true, {"C:\\Data\\Empty", "C:\\Data\\S", "C:\\Data\\b.txt"}},
      {false, false, {"C:\\Data\\b.txt"}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(SearchFiles(files, {"C:\\Data\\*.txt", c.subfolders, c.includeFolders}), c.found)
        << c.subfolders << c.includeFolders;
  }
}

TEST(FileSearch, CountsFoldersNotesTheLastFileAndStops) {
  test::TFakeFileSystem files;
  for (int i = 0; i < 150; ++i)
    files.Put("C:\\Tree\\F" + std::to_string(i) + "\\x.txt", "");
  std::mutex lock;
  TSearchState state(lock);
  EXPECT_EQ(SearchFiles(files, {"C:\\Tree\\*", true, false}, &state).size(), 150u);
  EXPECT_EQ(state.Progress().counter, 151 % 101);  // the named folder and each subfolder, wrapping after 100
  EXPECT_EQ(state.Progress().currentPath.substr(0, 9), "C:\\Tree\\F");
  // The state keeps the stop request across searches, so a later search on it returns nothing.
  state.SetStopRequest(true);
  EXPECT_TRUE(SearchFiles(files, {"C:\\Tree\\*", true, false}, &state).empty());
}

TEST(FileSearch, OnlyAFolderBelowADriveIsSafeToEmpty) {
  // Safe patterns have a drive or share followed by at least one real folder; "..x" is an ordinary
  // name, and a doubled backslash is accepted.
  for (const char* pattern : {"C:\\App\\*.*", "C:\\App\\Sub\\*", "c:\\App\\", "\\\\host\\share\\App\\*.tmp",
                              "C:\\App\\..x\\*", "C:\\\\App\\*"}) {
    EXPECT_TRUE(IsSafeDeletionPattern(pattern)) << pattern;
  }
  for (const char* pattern : {"", "*.*", "*", "App\\*.*", "\\App\\*.*", "C:*.*", "C:App\\*", "C:\\*.*", "C:\\",
                              "C:\\App", "\\\\host\\share\\*", "C:\\App\\..\\*.*", "C:\\App\\.\\*", "C:\\...\\*",
                              "C:\\ \\*", "C:\\App\\..\\..\\Windows\\..\\*", "\\\\?\\C:\\*"}) {
    EXPECT_FALSE(IsSafeDeletionPattern(pattern)) << pattern;
  }
}

class FileCommandsTest : public ::testing::Test {
protected:
  // Members are built in declaration order, so services binds to files and workers before the body
  // registers the commands; threaded is passed on to the workers.
  explicit FileCommandsTest(bool threaded = false) : workers(threaded) {
    RegisterFileCommands(runner.commands, services);
  }

  test::TFakeFileSystem files;
  test::TFakeWorkers workers;
  TFileCommandServices services{files, workers};
  test::TScriptRunner runner;
};

TEST_F(FileCommandsTest, FileAndFolderExistence) {
  files.folders.insert("C:\\Windows");
  files.Put("C:\\Windows\\win.ini", "");
  // The third argument picks the kind: TRUE asks for a file, FALSE for a folder. So a folder asked
  // for as a file is FALSE, and a wildcard is checked as a file pattern.
  runner.Run({{"Does File/Folder Exist", {"fileOnFolder", "C:\\Windows", "TRUE"}},
              {"Does File/Folder Exist", {"folder", "C:\\Windows", "FALSE"}},
              {"Does File/Folder Exist", {"file", "C:\\Windows\\win.ini", "TRUE"}},
              {"Does File/Folder Exist", {"folderOnFile", "C:\\Windows\\win.ini", "FALSE"}},
              {"Does File/Folder Exist", {"pattern", "C:\\Windows\\*.ini", "TRUE"}},
              {"Does File/Folder Exist", {"none", "C:\\Windows\\*.exe", "TRUE"}}});
  EXPECT_EQ(runner.Value("FILEONFOLDER"), "FALSE");
  EXPECT_EQ(runner.Value("FOLDER"), "TRUE");
  EXPECT_EQ(runner.Value("FILE"), "TRUE");
  EXPECT_EQ(runner.Value("FOLDERONFILE"), "FALSE");
  EXPECT_EQ(runner.Value("PATTERN"), "TRUE");
  EXPECT_EQ(runner.Value("NONE"), "FALSE");
}

TEST_F(FileCommandsTest, FindAllFilesJoinsAndQuotesThePaths) {
  files.Put("C:\\My Data\\S\\a.txt", "");
  files.Put("C:\\My Data\\b.txt", "");
  files.Put("C:\\Plain\\c.txt", "");
  // Arguments are pattern, subfolders, include folders and variable; the variable name may be
  // written with its $ signs.
  runner.Run({{"Find All Files", {"C:\\My Data\\*.txt", "TRUE", "TRUE", "$found$"}},
              {"Find All Files", {"C:\\Plain\\*.txt", "FALSE", "FALSE", "plain"}},
              {"Find All Files", {"C:\\Plain\\*.doc", "FALSE", "FALSE", "none"}}});
  // Paths containing a blank are quoted, and all are joined with '|'; a single plain path is
  // stored bare, and no match stores empty.
  EXPECT_EQ(runner.Value("FOUND"), "\"C:\\My Data\\S\\a.txt\"|\"C:\\My Data\\S\"|\"C:\\My Data\\b.txt\"");
  EXPECT_EQ(runner.Value("PLAIN"), "C:\\Plain\\c.txt");
  EXPECT_EQ(runner.Value("NONE"), "");
  EXPECT_FALSE(runner.engine.flags.busy);
}

TEST_F(FileCommandsTest, DiskSpaceFreeOrTotal) {
  files.folders.insert("C:\\");
  // TRUE asks for free space, FALSE for the total, and a drive the fake lacks gives 0.
  runner.Run({{"Check Disk Space", {"free", "C:\\", "TRUE"}},
              {"Check Disk Space", {"$total$", "C:\\", "FALSE"}},
              {"Check Disk Space", {"missing", "Q:\\", "TRUE"}}});
  EXPECT_EQ(runner.Value("FREE"), "1000");
  EXPECT_EQ(runner.Value("TOTAL"), "5000");
  EXPECT_EQ(runner.Value("MISSING"), "0");
}

TEST_F(FileCommandsTest, DeleteFilesRecursiveEmptiesTheTreeButKeepsTheNamedFolder) {
  for (const char* folder : {"C:\\App", "C:\\App\\A", "C:\\App\\A\\B", "C:\\App\\A\\B\\C", "C:\\App\\Keep"}) {
    files.folders.insert(folder);
  }
  for (const char* file : {"C:\\App\\1.tmp", "C:\\App\\A\\2.tmp", "C:\\App\\A\\B\\3.tmp", "C:\\App\\A\\B\\C\\4.tmp",
                           "C:\\App\\Keep\\kept.txt", "C:\\Other\\5.tmp"}) {
    files.Put(file, "");
  }
  // $DIR$ is expanded before the pattern is checked. A, B and C held only .tmp files and go once
  // emptied, while Keep still holds a file and the named folder stays.
  runner.Run({Set("DIR", "C:\\App"), {"Delete Files Recursive", {"$DIR$\\*.tmp"}}});
  EXPECT_EQ(files.FilesBelow("C:\\"), (Paths{"C:\\App\\Keep\\kept.txt", "C:\\Other\\5.tmp"}));
  EXPECT_TRUE(files.FolderExists("C:\\App"));
  EXPECT_FALSE(files.FolderExists("C:\\App\\A"));
  EXPECT_TRUE(files.FolderExists("C:\\App\\Keep"));
}

TEST_F(FileCommandsTest, DeleteFilesRecursiveRefusesWhatCouldNameADrive) {
  files.folders.insert("C:\\Windows");
  files.Put("C:\\Windows\\win.ini", "");
  files.Put("C:\\boot.ini", "");
  // None of these patterns is accepted, so both files and the folder remain.
  runner.Run({{"Delete Files Recursive", {"$EMPTY$\\*.*"}},
              {"Delete Files Recursive", {"C:\\*.*"}},
              {"Delete Files Recursive", {"C:\\Windows\\..\\*.*"}}},
             {});
  EXPECT_EQ(files.FilesBelow("C:\\").size(), 2u);
  EXPECT_TRUE(files.FolderExists("C:\\Windows"));
}

TEST_F(FileCommandsTest, ReadingGoesLineByLineAndStartsAgainAfterTheEnd) {
  files.Put("C:\\t.txt", "one\r\ntwo\r\nthree\r\n");
  std::vector<test::TLine> lines;
  for (int i = 1; i <= 4; ++i) {
    // The path is matched regardless of letter case, and each read moves on one line.
    lines.push_back({"Read from Text File", {"C:\\T.TXT", "line", "eof"}});
    lines.push_back(Set("R" + std::to_string(i), "$LINE$ $EOF$"));
  }
  runner.Run(lines);
  EXPECT_EQ(runner.Value("R1"), "one FALSE");
  EXPECT_EQ(runner.Value("R2"), "two FALSE");
  // The last line already reports the end; the next read starts again from the first line.
  EXPECT_EQ(runner.Value("R3"), "three TRUE");
  EXPECT_EQ(runner.Value("R4"), "one FALSE");
}

TEST_F(FileCommandsTest, AMissingFileIsAtItsEndAndLeavesTheLine) {
  // A missing file sets the end flag but leaves the line variable as it was; an empty end-flag
  // name is accepted.
  runner.Run({Set("LINE", "before"),
              {"Read from Text File", {"C:\\none.txt", "line", "eof"}},
              {"Read from Text File", {"C:\\none.txt", "other", ""}}});
  EXPECT_EQ(runner.Value("LINE"), "before");
  EXPECT_EQ(runner.Value("EOF"), "TRUE");
  EXPECT_EQ(runner.Value("OTHER"), "");
}

TEST_F(FileCommandsTest, WritingTheOpenFileClosesItSoReadingStartsAgain) {
  files.Put("C:\\t.txt", "one\r\ntwo");
  // Writing to t.txt, even under another letter case, closes the open read. TRUE puts the text
  // before the old content, FALSE appends it.
  runner.Run({{"Read from Text File", {"C:\\t.txt", "first", ""}},
              {"Write to Text File", {"c:\\T.txt", "zero$NEWLINE$half", "TRUE"}},
              {"Write to Text File", {"C:\\t.txt", "last", "FALSE"}},
              {"Write to Text File", {"C:\\new.txt", "only", "TRUE"}},
              {"Read from Text File", {"C:\\t.txt", "again", ""}}});
  EXPECT_EQ(runner.Value("FIRST"), "one");
  EXPECT_EQ(runner.Value("AGAIN"), "zero");
  // $NEWLINE$ becomes CRLF and each written text ends with CRLF; the old unterminated "two" gets
  // its break before "last", and the file keeps its original key.
  EXPECT_EQ(files.files["C:\\t.txt"], "zero\r\nhalf\r\none\r\ntwo\r\nlast\r\n");
  EXPECT_EQ(files.files["C:\\new.txt"], "only\r\n");
}

class FindAllFilesOnAThread : public FileCommandsTest {
protected:
  // Builds the workers with threaded set, so Find All Files runs apart from the script's wait
  // loop.
  FindAllFilesOnAThread() : FileCommandsTest(true) {}
};

TEST_F(FindAllFilesOnAThread, ACancelStopsTheSearchWithWhatItFound) {
  for (int i = 0; i < 200; ++i)
    files.Put("C:\\Tree\\F" + std::to_string(i % 40) + "\\" + std::to_string(i), "");
  // Slow enough that the wait loop passes the cancel on long before the end.
  files.beforeFind = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
  // ABORT is set before the command starts, so the running search is cancelled and stores what it
  // had found.
  runner.Run({Set("ABORT", "TRUE"), {"Find All Files", {"C:\\Tree\\*", "TRUE", "FALSE", "found"}}});
  const std::string found = runner.Value("FOUND");
  // Fewer than 150 separators means fewer than 151 of the 200 paths were stored.
  EXPECT_LT(std::count(found.begin(), found.end(), '|'), 150);
  EXPECT_FALSE(runner.engine.flags.busy);
  EXPECT_EQ(runner.ErrorShown(), "");
}

}  // namespace
}  // namespace corvane
