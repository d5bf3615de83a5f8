// kel.dll through its exports, on archives made by 7zz.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "kel/kel_api.h"
#include "kel/tests/kel_library.h"
#include "tests/support/fixture_paths.h"

namespace corvane::kel::test {
namespace {

namespace fs = std::filesystem;
using corvane::test::FixturePath;
using corvane::test::WinePathOf;

// The content folder the fixtures were made from, and what 7z lists of it.
const std::vector<std::string> kContentItems = {
    "Plugins", "Plugins\\helper.txt", "Plugins\\x86", "Plugins\\x86\\deep.txt", "empty.txt", "readme.txt"};
// Only the regular files of kContentItems, sorted as FilesBelow returns them so a tree compares
// with ==. Uppercase sorts before lowercase, so "Plugins\..." comes before "empty.txt", and
// "helper.txt" comes before "x86" because 'h' < 'x'.
const std::vector<std::string> kContentFiles = {"Plugins\\helper.txt", "Plugins\\x86\\deep.txt", "empty.txt",
                                                "readme.txt"};

// A function-local static, so kel.dll is loaded once, on first use, and stays loaded for the whole
// test program. A load failure is reported inside the TKelLibrary constructor.
TKelLibrary& Kel() {
  static TKelLibrary library(ProgramFolder() + "kel.dll");
  return library;
}

// Reads raw bytes. A missing file yields an empty string rather than an exception, so a comparison
// against real content fails visibly.
std::string ReadFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Parent folders are created first, so a test can plant files in folders that extraction will also
// create.
void WriteFileText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

fs::path ContentFile(const std::string& item) { return fs::path(WinePathOf(KEL_TEST_CONTENT)) / item; }

// Joins the two 32-bit halves into one 100 ns count; high 1 and low 2 give 0x100000002. Both
// overloads exist so listing records and file system times compare as plain numbers.
uint64_t FileTimeValue(const TKelFileTime& time) { return (uint64_t(time.highDateTime) << 32) | time.lowDateTime; }
uint64_t FileTimeValue(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

uint64_t LastWriteTime(const fs::path& path) {
  // Zero-initialised, so a failed query yields time 0 rather than garbage.
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  return FileTimeValue(data.ftLastWriteTime);
}

// Every file below a folder, relative, sorted.
std::vector<std::string> FilesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  // A missing folder gives an empty list, so "nothing written" needs no separate exists check.
  // Only regular files count, and paths use the native backslash, like kContentFiles.
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The path text is copied into its own string before List closes the handle; the raw record is
// kept for its flags, sizes, index and times.
struct TListedItem {
  std::string path;
  TArchiveItemRecord record;
};

// When the open fails, opened stays false, items stays empty and error holds the code.
struct TListResult {
  bool opened = false;
  uint32_t error = 0;
  std::vector<TListedItem> items;  // sorted by path
};

// What the callbacks saw during one call; callbacks carry no context, so the
// test keeps it here and resets it before each test.
struct TCallbackLog {
  // When empty, OfferPassword answers 0, meaning no password.
  std::string password;  // what the password callback offers; empty: none
  int passwordCalls = 0;
  int32_t overwriteAnswer = KEL_OVERWRITE_YES;
  std::vector<std::string> overwriteExisting;
  std::vector<std::string> overwriteItems;
  // The three progress vectors run in parallel: entry i of each comes from the same callback.
  std::vector<uint64_t> progressDone;
  std::vector<uint64_t> progressTotals;
  std::vector<std::string> progressItems;
  // Asks for a stop only at a report strictly between 0 and the total.
  bool stopProgressMidway = false;
  std::vector<uint32_t> notifications;
  // When set, the first notification of any kind stops the call.
  bool stopAtNotification = false;
};

// One object shared by the context-free callbacks and the tests; SetUp reassigns it so nothing
// carries over between tests.
TCallbackLog& Log() {
  static TCallbackLog log;
  return log;
}

// Counts every call, even one that offers nothing. The text is copied with its terminator, and the
// function returns 1 to say a password was given.
int32_t KEL_CALL OfferPassword(char* buffer) {
  ++Log().passwordCalls;
  if (Log().password.empty()) return 0;
  std::copy(Log().password.begin(), Log().password.end(), buffer);
  buffer[Log().password.size()] = '\0';
  return 1;
}

int32_t KEL_CALL RecordProgress(const char* item, uint64_t done, uint64_t total) {
  Log().progressItems.emplace_back(item);
  Log().progressDone.push_back(done);
  Log().progressTotals.push_back(total);
  // For example, with a total of 10000, done 4096 returns 0 (stop), while done 0 or done 10000
  // returns 1, so the stop lands inside an item.
  return Log().stopProgressMidway && done > 0 && done < total ? 0 : 1;
}

// Only the event code is kept; the second argument is ignored.
int32_t KEL_CALL RecordNotification(uint32_t event, uint32_t) {
  Log().notifications.push_back(event);
  return Log().stopAtNotification ? 0 : 1;
}

// Records both paths for each question; sizes and times are ignored. The answer comes from the
// log, so each case sets it beforehand.
int32_t KEL_CALL AnswerOverwrite(const char* existingPath, uint64_t, uint64_t, const char* itemPath, uint64_t,
                                 uint64_t) {
  Log().overwriteExisting.emplace_back(existingPath);
  Log().overwriteItems.emplace_back(itemPath);
  return Log().overwriteAnswer;
}

// The defaults extract every item with folders kept, no password argument, and the recording
// password callback.
struct TExtractCall {
  std::vector<std::string> selection = kContentItems;
  uint32_t folders = KEL_FOLDERS_KEEP;
  const char* password = "";
  TKelPasswordCallback passwordCallback = OfferPassword;
};

class KelTest : public ::testing::Test {
protected:
  // Each test gets its own folder under the temp directory, and any leftover from an earlier run
  // is removed. The folder is not created here, so tests can check that a failed call never
  // created it.
  void SetUp() override {
    Log() = TCallbackLog();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    destination_ = fs::temp_directory_path() / (std::string("kel-test-") + test->name());
    fs::remove_all(destination_);
  }
  void TearDown() override {
    std::error_code ignored;
    // Write permission is given back first because a test makes a planted file read-only, which
    // remove_all might not delete. The error_code overloads keep a missing destination from
    // throwing.
    for (const auto& entry : fs::recursive_directory_iterator(destination_, ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
    fs::remove_all(destination_, ignored);
  }

  static TListResult List(const std::string& archive, const char* password = "",
                          TKelPasswordCallback callback = OfferPassword) {
    TListResult result;
    const TArchiveItemRecord* items = nullptr;
    uint32_t count = 0;
    // Only the password and its callback are supplied; the other arguments are 0. The error is
    // read straight after the open, on success too, so a later close cannot change what the test
    // sees.
    const uintptr_t handle = Kel().openListArchive(archive.c_str(), 0, callback, 0, 0, 0, password, &items, &count);
    result.error = Kel().getLastArchiveError(0);
    if (handle == 0) return result;
    result.opened = true;
    for (uint32_t i = 0; i < count; ++i)
      result.items.push_back({items[i].path, items[i]});
    Kel().closeListArchive(handle);
    // Sorted here because the tests do not rely on the order kel.dll returns.
    std::sort(result.items.begin(), result.items.end(),
              [](const TListedItem& a, const TListedItem& b) { return a.path < b.path; });
    return result;
  }

  static std::vector<std::string> Paths(const TListResult& listing) {
    std::vector<std::string> paths;
    for (const TListedItem& item : listing.items)
      paths.push_back(item.path);
    return paths;
  }

  // Returns the error code, 0 when ExtractArchive reported success.
  uint32_t Extract(const std::string& archive, const TExtractCall& call, const fs::path& destination) {
    // The pointers point into call.selection, which outlives the export call.
    std::vector<const char*> names;
    for (const std::string& name : call.selection)
      names.push_back(name.c_str());
    const TSZW_TARGETFILES selection = {names.data(), static_cast<uint32_t>(names.size())};
    // The temporary from destination.string() lives until the end of this statement, so its c_str
    // stays valid for the whole call.
    const int32_t ok =
        Kel().extractArchive(archive.c_str(), KEL_MODE_EXTRACT, destination.string().c_str(), &selection, call.folders,
                             call.password, call.passwordCallback, RecordProgress, RecordNotification, AnswerOverwrite);
    const uint32_t error = Kel().getLastArchiveError(0);
    // The boolean result and the error code must agree: a zero result comes with a nonzero code,
    // and a nonzero result with code 0.
    EXPECT_EQ(ok == 0, error != 0) << "result and error code disagree";
    return ok ? 0 : error;
  }
  uint32_t Extract(const std::string& archive, const TExtractCall& call = {}) {
    return Extract(archive, call, destination_);
  }

  void ExpectContentExtracted(const fs::path& destination) {
    // Checks the exact set of files, then each one byte for byte against the content folder.
    EXPECT_EQ(FilesBelow(destination), kContentFiles);
    for (const std::string& file : kContentFiles) {
      EXPECT_EQ(ReadFileText(destination / file), ReadFileText(ContentFile(file))) << file;
    }
  }

  fs::path destination_;
};

TEST_F(KelTest, ListsAndExtractsArchivesOfEveryMethod) {
  struct TCase {
    const char* archive;
    const char* password;
  };
  // One fixture per method or filter, plus two encrypted ones: AES on the data only, and AES on
  // the headers too.
  const TCase cases[] = {{"kel_lzma.7z", ""}, {"kel_lzma2.7z", ""},     {"kel_bcj.7z", ""},
                         {"kel_bcj2.7z", ""}, {"kel_arm.7z", ""},       {"kel_swap.7z", ""},
                         {"kel_copy.7z", ""}, {"kel_aes.7z", "SECRET"}, {"kel_aes_headers.7z", "SECRET"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.archive);
    const TListResult listing = List(FixturePath(c.archive), c.password);
    ASSERT_TRUE(listing.opened) << "error " << listing.error;
    EXPECT_EQ(listing.error, 0u);
    EXPECT_EQ(Paths(listing), kContentItems);
    for (const TListedItem& item : listing.items) {
      const bool folder = item.path == "Plugins" || item.path == "Plugins\\x86";
      EXPECT_EQ((item.record.flags & KEL_ITEM_FOLDER) != 0, folder) << item.path;
      // A non-folder item is expected to be flagged encrypted only when a password is given and it
      // has data; empty.txt has no bytes, so it carries no encrypted flag.
      EXPECT_EQ((item.record.flags & KEL_ITEM_ENCRYPTED) != 0, *c.password && !folder && item.record.size != 0)
          << item.path;
      if (!folder) {
        EXPECT_EQ(item.record.size, fs::file_size(ContentFile(item.path))) << item.path;
      }
    }
    // Each archive extracts into its own subfolder, so results from different cases cannot mix.
    const fs::path into = destination_ / c.archive;
    TExtractCall call;
    call.password = c.password;
    EXPECT_EQ(Extract(FixturePath(c.archive), call, into), 0u);
    ExpectContentExtracted(into);
  }
  EXPECT_EQ(Log().passwordCalls, 0) << "a password argument needs no callback";
}

TEST_F(KelTest, RecordsCarryIndexPackedSizeDateAndAttributes) {
  const TListResult listing = List(FixturePath("kel_lzma2.7z"));
  ASSERT_TRUE(listing.opened);
  // The sum of packed sizes must be above 0 and below the archive's own size, since headers take
  // space too.
  uint64_t packed = 0;
  std::vector<uint32_t> indices;
  for (const TListedItem& item : listing.items) {
    SCOPED_TRACE(item.path);
    packed += item.record.packedSize;
    indices.push_back(item.record.index);
    EXPECT_EQ((item.record.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, (item.record.flags & KEL_ITEM_FOLDER) != 0);
    if (item.path == "readme.txt") {
      // 7zz keeps the time in 100 ns units, as FILETIME does.
      EXPECT_EQ(FileTimeValue(item.record.modificationTime), LastWriteTime(ContentFile(item.path)));
    }
  }
  EXPECT_GT(packed, 0u);
  EXPECT_LT(packed, fs::file_size(FixturePath("kel_lzma2.7z")));
  // Sorted because items come ordered by path, not by index; the indices must be exactly 0 to 5,
  // one per item.
  std::sort(indices.begin(), indices.end());
  EXPECT_EQ(indices, std::vector<uint32_t>({0, 1, 2, 3, 4, 5}));

  ASSERT_EQ(Extract(FixturePath("kel_lzma2.7z")), 0u);
  // Extraction must restore the stored modification time, not stamp the file with the current
  // time.
  EXPECT_EQ(LastWriteTime(destination_ / "readme.txt"), LastWriteTime(ContentFile("readme.txt")));
}

TEST_F(KelTest, FolderArgumentKeepsOrFlattensTheTree) {
  TExtractCall call;
  // Flat mode puts all four files at the top. Their names are distinct, so nothing collides, and
  // no Plugins folder is made.
  call.folders = KEL_FOLDERS_FLAT;
  ASSERT_EQ(Extract(FixturePath("kel_lzma2.7z"), call), 0u);
  EXPECT_EQ(FilesBelow(destination_), std::vector<std::string>({"deep.txt", "empty.txt", "helper.txt", "readme.txt"}));
  EXPECT_FALSE(fs::exists(destination_ / "Plugins"));
  EXPECT_EQ(ReadFileText(destination_ / "deep.txt"), ReadFileText(ContentFile("Plugins\\x86\\deep.txt")));

  // The kept tree goes into a subfolder created after the flat check, so the two layouts are
  // checked separately.
  const fs::path kept = destination_ / "kept";
  call.folders = KEL_FOLDERS_KEEP;
  ASSERT_EQ(Extract(FixturePath("kel_lzma2.7z"), call, kept), 0u);
  ExpectContentExtracted(kept);

  // 2 is neither KEEP nor FLAT, so the call is refused as an invalid argument.
  call.folders = 2;
  EXPECT_EQ(Extract(FixturePath("kel_lzma2.7z"), call, destination_ / "other"), KEL_ERROR_INVALID_ARGUMENT);
}

TEST_F(KelTest, ExtractsOnlyTheSelectedItems) {
  TExtractCall call;
  call.selection = {"Plugins\\x86\\deep.txt", "readme.txt"};
  ASSERT_EQ(Extract(FixturePath("kel_lzma2.7z"), call), 0u);
  // Plugins\x86 is never selected, yet it appears because deep.txt needs it. The selection is
  // already in FilesBelow order.
  EXPECT_EQ(FilesBelow(destination_), call.selection);

  const fs::path other = destination_ / "other";
  // One unknown name refuses the whole call before anything is written, including readme.txt.
  call.selection = {"readme.txt", "missing.txt"};
  EXPECT_EQ(Extract(FixturePath("kel_lzma2.7z"), call, other), KEL_ERROR_NOT_IN_ARCHIVE);
  EXPECT_FALSE(fs::exists(other)) << "nothing is written when the selection is refused";
}

TEST_F(KelTest, ArchiveWithoutItemsListsEmptyAndExtractsNothing) {
  const TListResult listing = List(FixturePath("kel_empty.7z"));
  EXPECT_TRUE(listing.opened);
  EXPECT_TRUE(listing.items.empty());
  TExtractCall call;
  // An empty selection on an empty archive still succeeds and creates the destination folder.
  call.selection = {};
  EXPECT_EQ(Extract(FixturePath("kel_empty.7z"), call), 0u);
  EXPECT_TRUE(fs::is_directory(destination_));
  EXPECT_TRUE(FilesBelow(destination_).empty());
}

TEST_F(KelTest, OpenFailuresReportTheirCodes) {
  const std::string notAnArchive = ContentFile("readme.txt").string();
  struct TCase {
    std::string archive;
    const char* password;
    uint32_t code;
  };
  // In order: an empty path, a missing file, a missing folder, two wildcard names, a file that is
  // not an archive, and encrypted headers opened with no password and with a wrong one. Each case
  // must give the same code from List and from Extract.
  const TCase cases[] = {
      {"", "", KEL_ERROR_ARCHIVE_NOT_FOUND},
      {FixturePath("no-such-archive.7z"), "", KEL_ERROR_ARCHIVE_NOT_FOUND},
      {FixturePath("no-such-folder\\x.7z"), "", KEL_ERROR_ARCHIVE_NOT_FOUND},
      {FixturePath("kel_*.7z"), "", KEL_ERROR_WILDCARD_PATH},
      {FixturePath("kel_lzma?.7z"), "", KEL_ERROR_WILDCARD_PATH},
      {notAnArchive, "", KEL_ERROR_CANNOT_OPEN},
      {FixturePath("kel_aes_headers.7z"), "", KEL_ERROR_CANNOT_OPEN},
      {FixturePath("kel_aes_headers.7z"), "WRONG", KEL_ERROR_CANNOT_OPEN},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.archive + " / " + c.password);
    const TListResult listing = List(c.archive, c.password);
    EXPECT_FALSE(listing.opened);
    EXPECT_EQ(listing.error, c.code);
    TExtractCall call;
    call.password = c.password;
    EXPECT_EQ(Extract(c.archive, call), c.code);
  }
  // No case gets as far as writing, so the shared destination is never created.
  EXPECT_FALSE(fs::exists(destination_));
  // A success clears the code of the failure before it.
  EXPECT_TRUE(List(FixturePath("kel_lzma.7z")).opened);
  EXPECT_EQ(Kel().getLastArchiveError(0), 0u);
}

// With an empty password argument, the callback is the only source; reading the encrypted headers
// asks it once.
TEST_F(KelTest, PasswordCallbackIsAskedOncePerCall) {
  Log().password = "SECRET";
  const TListResult listing = List(FixturePath("kel_aes_headers.7z"));
  EXPECT_TRUE(listing.opened);
  EXPECT_EQ(Log().passwordCalls, 1);

  // Opening and decoding both need it; the callback is still asked once.
  Log().passwordCalls = 0;
  EXPECT_EQ(Extract(FixturePath("kel_aes_headers.7z")), 0u);
  EXPECT_EQ(Log().passwordCalls, 1);
  ExpectContentExtracted(destination_);

  // Names of an archive with plain headers list without any password.
  Log() = TCallbackLog();
  EXPECT_TRUE(List(FixturePath("kel_aes.7z")).opened);
  EXPECT_EQ(Log().passwordCalls, 0);
}

// Four routes to a missing or wrong key; all of them must give KEL_ERROR_WRONG_PASSWORD rather
// than a data error.
TEST_F(KelTest, EncryptedDataWithoutTheRightPasswordIsNotWritten) {
  struct TCase {
    const char* name;
    const char* password;
    const char* offered;
    TKelPasswordCallback callback;
  };
  const TCase cases[] = {{"none, no callback", "", "", nullptr},
                         {"callback has none", "", "", OfferPassword},
                         {"wrong argument", "WRONG", "", OfferPassword},
                         {"wrong from callback", "", "WRONG", OfferPassword}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Log().password = c.offered;
    TExtractCall call;
    call.password = c.password;
    call.passwordCallback = c.callback;
    const fs::path into = destination_ / c.name;
    EXPECT_EQ(Extract(FixturePath("kel_aes.7z"), call, into), KEL_ERROR_WRONG_PASSWORD);
    // Only the empty file needs no key; nothing that does is left behind,
    // finished or not.
    for (const std::string& file : FilesBelow(into))
      EXPECT_EQ(file, "empty.txt");
  }
}

// Two of the three files are planted beforehand, and deep.txt is not. The per-file answers are
// asked twice; the to-all answers once, since they cover the rest; an unknown answer such as 0
// stops the call at the first question.
TEST_F(KelTest, OverwriteAnswersDecideAboutExistingFiles) {
  struct TCase {
    const char* name;
    int32_t answer;
    uint32_t error;
    bool replaced;
    size_t questions;
  };
  const TCase cases[] = {{"no", KEL_OVERWRITE_NO, 0, false, 2},
                         {"no to all", KEL_OVERWRITE_NO_TO_ALL, 0, false, 1},
                         {"yes", KEL_OVERWRITE_YES, 0, true, 2},
                         {"yes to all", KEL_OVERWRITE_YES_TO_ALL, 0, true, 1},
                         {"unknown answer", 0, KEL_ERROR_STOPPED, false, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Log() = TCallbackLog();
    Log().overwriteAnswer = c.answer;
    const fs::path into = destination_ / c.name;
    // The planted contents differ from the archive's, so reading a file shows whether it was
    // replaced.
    WriteFileText(into / "readme.txt", "old readme");
    WriteFileText(into / "Plugins" / "helper.txt", "old helper");
    // Read-only files are replaced too.
    fs::permissions(into / "Plugins" / "helper.txt", fs::perms::owner_write, fs::perm_options::remove);

    EXPECT_EQ(Extract(FixturePath("kel_lzma2.7z"), {}, into), c.error);
    EXPECT_EQ(Log().overwriteExisting.size(), c.questions);
    if (!Log().overwriteItems.empty()) {
      // The test does not fix which planted file is asked about first. The existing path must be
      // the destination joined with that item's path.
      EXPECT_TRUE(Log().overwriteItems[0] == "readme.txt" || Log().overwriteItems[0] == "Plugins\\helper.txt");
      EXPECT_EQ(Log().overwriteExisting[0], (into / Log().overwriteItems[0]).string());
    }
    // A stopped call is only checked for its code and question count, not for file contents.
    if (c.error != 0) continue;
    const std::string readme = ReadFileText(into / "readme.txt");
    EXPECT_EQ(readme, c.replaced ? ReadFileText(ContentFile("readme.txt")) : "old readme");
    EXPECT_EQ(ReadFileText(into / "Plugins" / "helper.txt"),
              c.replaced ? ReadFileText(ContentFile("Plugins\\helper.txt")) : "old helper");
    EXPECT_EQ(ReadFileText(into / "Plugins" / "x86" / "deep.txt"), ReadFileText(ContentFile("Plugins\\x86\\deep.txt")));
    // With "no", each of the two planted files is skipped and notified once; with "yes", none is.
    const auto skipped = std::count(Log().notifications.begin(), Log().notifications.end(), KEL_NOTIFY_ITEM_SKIPPED);
    EXPECT_EQ(skipped, c.replaced ? 0 : 2);
  }
}

TEST_F(KelTest, ProgressReportsTheItemAndTheAmounts) {
  TExtractCall call;
  call.selection = {"big.bin"};
  // The first reported amounts must never decrease and must include at least two values strictly
  // inside the item. The last must equal the file size, every total must equal that size, and
  // exactly one ITEM_START must be notified.
  ASSERT_EQ(Extract(FixturePath("kel_big.7z"), call), 0u);
  const uint64_t size = fs::file_size(WinePathOf(KEL_TEST_BIG));
  EXPECT_TRUE(std::is_sorted(Log().progressDone.begin(), Log().progressDone.end()));
  EXPECT_GE(std::count_if(Log().progressDone.begin(), Log().progressDone.end(),
                          [&](uint64_t done) { return done > 0 && done < size; }),
            2)
      << "reported along the way, not only at the ends";
  EXPECT_EQ(Log().progressDone.back(), size);
  EXPECT_EQ(std::count(Log().progressTotals.begin(), Log().progressTotals.end(), size),
            std::ptrdiff_t(Log().progressTotals.size()));
  EXPECT_EQ(Log().progressItems.back(), "big.bin");
  EXPECT_EQ(Log().notifications, std::vector<uint32_t>({KEL_NOTIFY_ITEM_START}));
}

TEST_F(KelTest, CallbacksCanStopTheExtraction) {
  struct TCase {
    const char* name;
    bool stopProgressMidway;
    bool stopAtNotification;
  };
  // A stop from the progress callback arrives mid-item, while a stop from the notification
  // callback arrives at ITEM_START. Both must give KEL_ERROR_STOPPED and leave the destination
  // with no files.
  const TCase cases[] = {{"progress midway", true, false}, {"notification", false, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Log() = TCallbackLog();
    Log().stopProgressMidway = c.stopProgressMidway;
    Log().stopAtNotification = c.stopAtNotification;
    TExtractCall call;
    call.selection = {"big.bin"};
    const fs::path into = destination_ / c.name;
    EXPECT_EQ(Extract(FixturePath("kel_big.7z"), call, into), KEL_ERROR_STOPPED);
    EXPECT_EQ(FilesBelow(into), std::vector<std::string>()) << "no partial file, under its name or a temporary one";
  }
}

TEST_F(KelTest, RefusesItemsThatWouldLandOutsideTheDestination) {
  // The order matches the fixture numbers: kel_hostile_i.7z holds hostile[i], so i < 6 covers
  // every entry.
  const char* hostile[] = {
      "..\\evil.txt", "sub\\..\\..\\evil.txt", "\\abs\\evil.txt", "\\\\server\\share\\evil.txt", "C:\\evil.txt", "CON"};
  for (int i = 0; i < 6; ++i) {
    const std::string archive = FixturePath("kel_hostile_" + std::to_string(i) + ".7z");
    SCOPED_TRACE(hostile[i]);
    const TListResult listing = List(archive);
    // Listing shows the hostile name as stored; only extraction refuses it.
    ASSERT_TRUE(listing.opened) << "listing a name is harmless";
    const std::vector<std::string> paths = Paths(listing);
    EXPECT_NE(std::find(paths.begin(), paths.end(), hostile[i]), paths.end());
    // Both layouts must refuse the whole call, including flat mode, which could otherwise drop the
    // folder part of the name.
    for (const uint32_t folders : {KEL_FOLDERS_KEEP, KEL_FOLDERS_FLAT}) {
      TExtractCall call;
      call.selection = paths;
      call.folders = folders;
      const fs::path into = destination_ / std::to_string(i) / "into";
      EXPECT_EQ(Extract(archive, call, into), KEL_ERROR_UNSAFE_ITEM_PATH);
      EXPECT_FALSE(fs::exists(into)) << "nothing at all is written";
    }
  }
  // Also checks the absolute spots some of the names point to, so an escape anywhere would be
  // seen.
  EXPECT_TRUE(FilesBelow(destination_).empty());
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "evil.txt"));
  EXPECT_FALSE(fs::exists("C:\\evil.txt"));
  EXPECT_FALSE(fs::exists("C:\\abs"));
}

TEST_F(KelTest, DamagedArchivesFailWithoutHalfWrittenFiles) {
  fs::create_directories(destination_);
  // The first half of a valid archive cannot be opened, and extraction reports the same code.
  const std::string whole = ReadFileText(FixturePath("kel_lzma2.7z"));
  const fs::path truncated = destination_ / "truncated.7z";
  WriteFileText(truncated, whole.substr(0, whole.size() / 2));
  EXPECT_EQ(List(truncated.string()).error, KEL_ERROR_CANNOT_OPEN);
  EXPECT_EQ(Extract(truncated.string(), {}, destination_ / "from-truncated"), KEL_ERROR_CANNOT_OPEN);

  // One byte changed in the middle of the stored big file: it decodes to
  // the end, fails its checksum and must not appear.
  std::string big = ReadFileText(FixturePath("kel_big.7z"));
  // XOR with a nonzero mask always changes the byte, so the archive is certain to differ from the
  // fixture.
  big[big.size() / 2] = static_cast<char>(big[big.size() / 2] ^ 0x55);
  const fs::path corrupted = destination_ / "corrupted.7z";
  WriteFileText(corrupted, big);
  ASSERT_TRUE(List(corrupted.string()).opened);
  TExtractCall call;
  call.selection = {"big.bin"};
  const fs::path into = destination_ / "from-corrupted";
  EXPECT_EQ(Extract(corrupted.string(), call, into), KEL_ERROR_DATA);
  EXPECT_TRUE(FilesBelow(into).empty());
}

// kel.dll looks for 7-Zip's libraries in the deployed folder the registry
// names, then beside itself. A copy of kel.dll alone in a folder has only the
// registry to go by.
class KelLocationTest : public KelTest {
protected:
  // The per-user registry key whose Path value names the deployed library folder.
  static constexpr const char* kKey = "SOFTWARE\\Tessaly\\Corvane\\Seven Zip";

  void SetUp() override {
    KelTest::SetUp();
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
      // c_str() stops at the first NUL, so the unused part of the 4096-character buffer is dropped
      // from the saved value.
      std::string value(4096, '\0');
      DWORD size = static_cast<DWORD>(value.size());
      if (RegQueryValueExA(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(value.data()), &size) ==
          ERROR_SUCCESS) {
        saved_ = value.c_str();
      }
      RegCloseKey(key);
    }
  }
  // Restores the saved value, or deletes the one the test wrote, so the registry ends as it
  // started.
  void TearDown() override {
    if (saved_) {
      SetPath(*saved_);
    } else {
      RegDeleteKeyValueA(HKEY_CURRENT_USER, kKey, "Path");
    }
    KelTest::TearDown();
  }
  static void SetPath(const std::string& folder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size includes the terminating NUL, as REG_SZ expects.
    RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
  }

  std::optional<std::string> saved_;
};

TEST_F(KelLocationTest, FindsTheLibrariesThroughTheRegistryValue) {
  const fs::path lonely = destination_ / "lonely";
  fs::create_directories(lonely);
  fs::copy_file(ProgramFolder() + "kel.dll", lonely / "kel-copy.dll");
  // The path string ends in a backslash, as a registry value often does.
  const fs::path nothingHere = destination_ / "nothing-here\\";
  fs::create_directories(nothingHere);
  {
    TKelLibrary copy((lonely / "kel-copy.dll").string());
    const std::string archive = FixturePath("kel_lzma2.7z");
    const TArchiveItemRecord* items = nullptr;
    uint32_t count = 0;
    const auto listWorks = [&] {
      // No callback and no password: the plain archive needs neither.
      const uintptr_t handle = copy.openListArchive(archive.c_str(), 0, nullptr, 0, 0, 0, "", &items, &count);
      if (handle) copy.closeListArchive(handle);
      return handle != 0 ? 0u : copy.getLastArchiveError(0);
    };
    // Load keeps only the first success and tries again after a failure, so both failing setups
    // must be checked before any success on this copy.
    RegDeleteKeyValueA(HKEY_CURRENT_USER, kKey, "Path");
    EXPECT_EQ(listWorks(), KEL_ERROR_FORMAT_LIBRARY);
    SetPath(nothingHere.string());
    EXPECT_EQ(listWorks(), KEL_ERROR_FORMAT_LIBRARY);
    SetPath(ProgramFolder());
    EXPECT_EQ(listWorks(), 0u);
    // Without the trailing backslash too.
    SetPath(ProgramFolder().substr(0, ProgramFolder().size() - 1));
    EXPECT_EQ(listWorks(), 0u);

    // The library beside the test program falls back to its own folder.
    SetPath(nothingHere.string());
    EXPECT_TRUE(List(archive).opened);
  }
}

}  // namespace
}  // namespace corvane::kel::test
