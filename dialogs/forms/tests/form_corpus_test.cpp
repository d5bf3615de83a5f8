// Real dialog files from public programs, each beside a text rendering made
// by an independent reader: every file must read, and our text rendering
// must agree with theirs value for value.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dialogs/forms/form_stream_reader.h"
#include "dialogs/forms/form_text_writer.h"
#include "dialogs/forms/tests/form_test_support.h"

namespace corvane::forms {
namespace {

namespace fs = std::filesystem;

using test::ReadTestFile;

TEST(FormCorpus, EveryFileReadsAndRendersAsTheIndependentReaderDoes) {
  const fs::path folder = CORVANE_FORM_CORPUS;
  ASSERT_TRUE(fs::is_regular_file(folder / "MANIFEST.md"))
      << "the form corpus is missing: expected " << folder << " (configure with -DCORVANE_FORM_CORPUS=...)";
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".dfm") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    const fs::path rendering = fs::path(entry.path()).replace_extension(".txt");
    ASSERT_TRUE(fs::is_regular_file(rendering));
    try {
      const std::string ours = WriteFormText(ReadDialogFile(ReadTestFile(entry.path())));
      EXPECT_EQ(test::TextDisagreement(ours, ReadTestFile(rendering)), "");
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }
  EXPECT_GT(files, 0);
}

// The copy of a form that a line-ending conversion damaged: one CR of a
// CR LF pair inside the picture data is gone, so the data runs one byte into
// what follows.
TEST(FormCorpus, ADamagedCopyFailsNamingWhereItBroke) {
  const fs::path file = fs::path(CORVANE_FORM_CORPUS) / "036-comport-abouttty-crlf.dfm";
  std::string damaged = ReadTestFile(file);
  const std::size_t pair = damaged.find("\r\n", FormStreamOffset(damaged));
  ASSERT_NE(pair, std::string::npos);
  damaged.erase(pair, 1);
  try {
    ReadDialogFile(damaged);
    ADD_FAILURE() << "read";
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find("at offset "), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("(in AboutBoxForm."), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace corvane::forms
