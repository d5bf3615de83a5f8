// Real dialog files from public programs, each beside a text rendering made
// by an independent reader: every file must read, and our text rendering
// must agree with theirs value for value.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "dialogs/forms/form_stream_reader.h"
#include "dialogs/forms/form_text_lexer.h"
#include "dialogs/forms/form_text_writer.h"

namespace corvane::forms {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Describe(const TToken& token) {
  std::ostringstream out;
  out << "line " << token.line << " ";
  switch (token.kind) {
    case TTokenKind::Integer: out << token.integer; break;
    case TTokenKind::Float: out << static_cast<double>(token.real) << token.floatType; break;
    case TTokenKind::String: out << "string of " << token.codes.size() << " codes"; break;
    case TTokenKind::Binary: out << "binary of " << token.text.size() << " bytes"; break;
    case TTokenKind::End: out << "end of text"; break;
    default: out << token.text; break;
  }
  return out.str();
}

// Their floats carry 21 significant digits; ours read back exactly.
bool SameValue(const TToken& ours, const TToken& theirs) {
  if (ours.kind != theirs.kind) return false;
  switch (ours.kind) {
    case TTokenKind::Integer: return ours.integer == theirs.integer;
    case TTokenKind::Float:
      return ours.floatType == theirs.floatType && std::fabs(ours.real - theirs.real) <= std::fabs(theirs.real) * 1e-19L;
    case TTokenKind::String: return ours.codes == theirs.codes;
    default: return ours.text == theirs.text;
  }
}

// Empty when the texts agree, else where they part.
std::string Disagreement(const std::string& ours, const std::string& theirs) {
  TFormTextLexer a(ours);
  TFormTextLexer b(theirs);
  while (true) {
    const TToken x = a.Next();
    const TToken y = b.Next();
    if (!SameValue(x, y)) return "ours " + Describe(x) + ", theirs " + Describe(y);
    if (x.kind == TTokenKind::End) return "";
  }
}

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
      const std::string ours = WriteFormText(ReadDialogFile(ReadFile(entry.path())));
      EXPECT_EQ(Disagreement(ours, ReadFile(rendering)), "");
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
  std::string damaged = ReadFile(file);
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
