// Arbitrary text as the designer's text form: it parses or raises a
// TFormError. What parses, renders as text that parses to the same tree,
// and writes a stream that reads back to the same tree.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/forms/form_error.h"
#include "dialogs/forms/form_stream_reader.h"
#include "dialogs/forms/form_stream_writer.h"
#include "dialogs/forms/form_text_parser.h"
#include "dialogs/forms/form_text_writer.h"

namespace {

using namespace corvane::forms;

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFormObject tree;
  try {
    tree = ParseFormText(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const TFormError&) {
    return 0;
  }
  Check(ParseFormText(WriteFormText(tree)) == tree);
  std::string stream;
  try {
    stream = WriteFormStream(tree);
  } catch (const TFormError&) {
    return 0;  // a name or set member longer than 255 bytes
  }
  Check(ReadFormStream(stream) == tree);
  return 0;
}
