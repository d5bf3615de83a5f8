// Free Pascal's ObjectTextToBinary and ObjectBinaryToText as the second
// reading of our text form compiler and renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/forms/form_stream_reader.h"
#include "dialogs/forms/form_stream_writer.h"
#include "dialogs/forms/form_text_parser.h"
#include "dialogs/forms/form_text_writer.h"
#include "dialogs/forms/tests/form_test_support.h"

namespace corvane::forms {
namespace {

namespace fs = std::filesystem;
using test::ReadTestFile;

// CTest runs the tests of this program side by side: each has its own files.
fs::path WorkFile(const std::string& name) {
  const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
  return fs::path(testing::TempDir()) / ("fpc_form_test_" + test + "_" + name);
}

void WriteTestFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Free Pascal's conversion of the input file, or nothing when it refuses.
std::optional<std::string> Convert(const char* direction, const fs::path& input) {
  const fs::path output = WorkFile("converted");
  fs::remove(output);
  const std::string command = std::string("'") + FORM_CONVERT + "' " + direction + " '" + input.string() + "' '" +
                              output.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  return ReadTestFile(output);
}

std::string FirstDifference(const std::string& ours, const std::string& theirs) {
  std::size_t at = 0;
  while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at])
    ++at;
  if (at == ours.size() && at == theirs.size()) return "";
  return "streams part at offset " + std::to_string(at) + " (ours " + std::to_string(ours.size()) + " bytes, theirs " +
         std::to_string(theirs.size()) + ")";
}

std::vector<fs::path> OwnTextForms() {
  std::vector<fs::path> forms = {DIALOG_EXAMPLE};
  for (const fs::directory_entry& entry : fs::directory_iterator(FORM_TEXTS))
    forms.push_back(entry.path());
  return forms;
}

// Our own fixtures, and the corpus renderings: 39 real forms as text.
std::vector<fs::path> AllTextForms() {
  std::vector<fs::path> forms = OwnTextForms();
  for (const fs::directory_entry& entry : fs::directory_iterator(CORVANE_FORM_CORPUS)) {
    if (entry.path().extension() == ".txt") forms.push_back(entry.path());
  }
  return forms;
}

TEST(FreePascal, CompilesEveryTextFormToTheSameStream) {
  const std::vector<fs::path> forms = AllTextForms();
  ASSERT_GT(forms.size(), 30u) << "the form corpus is missing: " << CORVANE_FORM_CORPUS;
  for (const fs::path& form : forms) {
    SCOPED_TRACE(form.filename().string());
    const std::optional<std::string> theirs = Convert("text", form);
    ASSERT_TRUE(theirs) << "Free Pascal rejects it";
    EXPECT_EQ(FirstDifference(WriteFormStream(ParseFormText(ReadTestFile(form))), *theirs), "");
  }
}

TEST(FreePascal, RendersOurStreamsAsWeDo) {
  for (const fs::path& form : OwnTextForms()) {
    SCOPED_TRACE(form.filename().string());
    const TFormObject tree = ParseFormText(ReadTestFile(form));
    const fs::path stream = WorkFile("stream");
    WriteTestFile(stream, WriteFormStream(tree));
    const std::optional<std::string> theirs = Convert("binary", stream);
    ASSERT_TRUE(theirs) << "Free Pascal rejects it";
    EXPECT_EQ(test::TextDisagreement(WriteFormText(tree), *theirs), "");
  }
}

// Where the designer's text form goes further than Free Pascal 3.2.2: it
// rejects collection item indexes and reads single, currency and date
// values (1.5s, 1.5c, 1.5d) as extended floats.
TEST(FreePascal, DisagreesOnlyOnItemIndexesAndFloatTypes) {
  const fs::path indexed = WorkFile("indexed.txt");
  WriteTestFile(indexed, "object A: TA\n  C = <\n    item [2]\n    end>\nend\n");
  EXPECT_FALSE(Convert("text", indexed));
  EXPECT_EQ(ParseFormText(ReadTestFile(indexed)).properties[0].value.items.at(0).index, 2);

  const fs::path typed = WorkFile("typed.txt");
  WriteTestFile(typed, "object A: TA\n  S = 1.5s\nend\n");
  const std::optional<std::string> theirs = Convert("text", typed);
  ASSERT_TRUE(theirs);
  EXPECT_EQ(ReadFormStream(*theirs).properties[0].value.type, TValueType::Extended);
  EXPECT_EQ(ParseFormText(ReadTestFile(typed)).properties[0].value.type, TValueType::Single);
}

}  // namespace
}  // namespace corvane::forms
