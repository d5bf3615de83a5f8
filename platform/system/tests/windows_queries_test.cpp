/*
 * Checks the Windows system queries against real files and environment. A scratch folder is made
 * fresh for each test and removed after it, and fixture binaries supply one file with a known
 * version resource and one without. Letter case is compared with the portable Latin mapping, and
 * paths are checked in their short and long forms. Environment expansion and temporary files are
 * tried against live system state.
 */
#include "platform/system/windows_case_mapping.h"
#include "platform/system/windows_file_system.h"
#include "platform/system/windows_system_facts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "core/latin_case_mapping.h"
#include "core/path_text.h"
#include "tests/support/fixture_paths.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class WindowsSystemQueriesTest : public ::testing::Test {
protected:
  void SetUp() override {
    scratch = fs::temp_directory_path() / ("corvane-actions-" + std::to_string(GetCurrentProcessId()));
    // Clears leftovers from an earlier run that had the same process id.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
  }
  void TearDown() override { fs::remove_all(scratch); }

  // With no relative part, this gives the folder itself, without a trailing backslash.
  std::string Scratch(const std::string& relative = "") const {
    return relative.empty() ? scratch.string() : (scratch / relative).string();
  }
  // Parent folders are created first, so nested names work.
  std::string MakeFile(const std::string& relative, const std::string& content = "") const {
    const fs::path path = scratch / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  // LongPathForm asks the file system, through EntryName, how each entry is spelled on disk.
  std::string LongForm(const std::string& path) {
    return LongPathForm(path, [this](const std::string& entry) { return files.EntryName(entry); });
  }

  TWindowsFileSystem files;
  TWindowsSystemFacts facts;
  TWindowsCaseMapping letterCase;
  fs::path scratch;
};

// The portable mapping the native build and the tools use agrees with the
// system's for every character of the code page it is written for.
TEST_F(WindowsSystemQueriesTest, LetterCaseAgreesWithThePortableMappingOfTheCodePage) {
  if (GetACP() != 1252) GTEST_SKIP() << "the portable mapping is Windows-1252's";
  const TLatinCaseMapping portable;
  // Every single-byte character from 1 to 255 is compared in both directions.
  for (int c = 1; c < 256; ++c) {
    const std::string character(1, static_cast<char>(c));
    EXPECT_EQ(letterCase.Upper(character), portable.Upper(character)) << "upper case of " << c;
    EXPECT_EQ(letterCase.Lower(character), portable.Lower(character)) << "lower case of " << c;
  }
}

TEST_F(WindowsSystemQueriesTest, ReadsTheFixedFileVersion) {
  const std::optional<TFileVersion> version = files.FileVersion(test::WinePathOf(CORVANE_VERSION_FIXTURE));
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->Text(), "1.20.300.40000");
}

TEST_F(WindowsSystemQueriesTest, FilesWithoutVersionResourceHaveNone) {
  // A program built without a version resource, a text file, a missing file and an empty path all
  // give none.
  EXPECT_FALSE(files.FileVersion(test::WinePathOf(CORVANE_TEST_EXE)).has_value());
  EXPECT_FALSE(files.FileVersion(MakeFile("plain.txt", "not a program")).has_value());
  EXPECT_FALSE(files.FileVersion(Scratch("missing.dll")).has_value());
  EXPECT_FALSE(files.FileVersion("").has_value());
}

TEST_F(WindowsSystemQueriesTest, ShortAndLongFormsOfAPath) {
  const std::string full = MakeFile("Long Folder Name\\Some Long File Name.text");
  const std::string shortForm = files.ShortPath(full);
  ASSERT_FALSE(shortForm.empty());
  for (const std::string_view name :
       {FileNamePart(shortForm), FileNamePart(WithoutTrailingBackslash(FolderPart(shortForm)))}) {
    // An 8.3 name holds at most 8 characters, a dot and 3 more, 12 in all, with no spaces; the
    // file name and its folder are both checked.
    EXPECT_LE(name.size(), 12u) << shortForm;
    EXPECT_EQ(name.find(' '), std::string_view::npos) << shortForm;
  }

  // The drive stays as written; every other component is looked up.
  const std::string_view drive = DrivePart(shortForm);
  // Lowering everything but the drive shows that LongForm restores the spelling on disk, not just
  // the components.
  const std::string longForm = LongForm(std::string(drive) + letterCase.Lower(shortForm.substr(drive.size())));
  EXPECT_EQ(longForm, LongForm(full));
  EXPECT_TRUE(longForm.ends_with("\\Long Folder Name\\Some Long File Name.text")) << longForm;

  // Missing paths give empty text from both forms rather than a partial path.
  EXPECT_EQ(files.ShortPath(Scratch("missing\\file.txt")), "");
  EXPECT_EQ(LongForm(Scratch("Long Folder Name\\missing.txt")), "");
}

TEST_F(WindowsSystemQueriesTest, EntryNameIsSpelledAsOnDisk) {
  MakeFile("MixedCase.Txt");
  // The lookup ignores case, but the answer keeps the case the file was created with.
  EXPECT_EQ(files.EntryName(Scratch("mixedcase.txt")), "MixedCase.Txt");
  EXPECT_EQ(files.EntryName(Scratch("missing.txt")), std::nullopt);
  EXPECT_EQ(files.EntryName(""), std::nullopt);
}

TEST_F(WindowsSystemQueriesTest, ExpandsEnvironmentVariables) {
  // A value of 30000 characters checks that long expansions come back whole.
  const std::string longValue(30000, 'v');
  ASSERT_TRUE(SetEnvironmentVariableA("CORVANE_TEST_VALUE", "a b"));
  ASSERT_TRUE(SetEnvironmentVariableA("CORVANE_TEST_LONG", longValue.c_str()));
  EXPECT_EQ(facts.ExpandEnvironment("%CORVANE_TEST_VALUE%"), "a b");
  // Variable names match whatever their case.
  EXPECT_EQ(facts.ExpandEnvironment("%corvane_test_value%"), "a b");
  EXPECT_EQ(facts.ExpandEnvironment("%CORVANE_TEST_LONG%"), longValue);
  // An unset variable stays in the text as written, percent signs included.
  EXPECT_EQ(facts.ExpandEnvironment("%CORVANE_NOT_SET%"), "%CORVANE_NOT_SET%");
  SetEnvironmentVariableA("CORVANE_TEST_VALUE", nullptr);
  SetEnvironmentVariableA("CORVANE_TEST_LONG", nullptr);
}

TEST_F(WindowsSystemQueriesTest, TemporaryFolderEndsInABackslash) {
  const std::string folder = files.TemporaryFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(folder.ends_with('\\')) << folder;
  EXPECT_TRUE(fs::is_directory(folder)) << folder;
}

TEST_F(WindowsSystemQueriesTest, CreatesUniqueEmptyTemporaryFiles) {
  // Scratch() has no trailing backslash, but the folder argument needs one.
  const std::string folder = Scratch() + "\\";
  const std::optional<std::string> first = files.CreateTemporaryFile(folder, "kel");
  const std::optional<std::string> second = files.CreateTemporaryFile(folder, "kel");
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  for (const std::string& path : {*first, *second}) {
    EXPECT_TRUE(path.starts_with(folder)) << path;
    // The file name must be the prefix, then hex digits, then .tmp, matched in any case.
    EXPECT_TRUE(std::regex_match(ExtractPathPart(path, 0), std::regex("kel[0-9A-F]+\\.tmp", std::regex::icase)))
        << path;
    EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(fs::file_size(path), 0u) << path;
  }
  // A folder that does not exist gives none instead of a path.
  EXPECT_EQ(files.CreateTemporaryFile(Scratch("missing") + "\\", "kel"), std::nullopt);
}

TEST_F(WindowsSystemQueriesTest, MapsLetterCaseLikeTheSystem) {
  EXPECT_EQ(letterCase.Upper("abc XYZ 1\\"), "ABC XYZ 1\\");
  EXPECT_EQ(letterCase.Lower("ABC xyz 1\\"), "abc xyz 1\\");
  EXPECT_EQ(letterCase.Upper(""), "");
  if (GetACP() == 1252) {
    // Under code page 1252, bytes above 127 map too, here mixed with a plain t.
    EXPECT_EQ(letterCase.Upper("\xe9t\xe9"), "\xc9T\xc9");
    EXPECT_EQ(letterCase.Lower("\xc9T\xc9"), "\xe9t\xe9");
  }
}

}  // namespace
}  // namespace corvane
