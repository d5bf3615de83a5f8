// Arbitrary bytes as a dialog file and as a bare form stream: reading either
// gives a tree or a TFormError, never a crash. What reads, writes back to a
// stream that reads to the same tree, and renders as text without fault.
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

void RoundTrip(const TFormObject& tree) {
  const std::string written = WriteFormStream(tree);
  // NaN payloads become one NaN, so compare the second writing with the first.
  Check(WriteFormStream(ReadFormStream(written)) == written);
  try {
    ParseFormText(WriteFormText(tree));
  } catch (const TFormError&) {
    // Identifiers and set members of arbitrary bytes have no text form.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (bool asFile : {true, false}) {
    try {
      RoundTrip(asFile ? ReadDialogFile(bytes) : ReadFormStream(bytes));
    } catch (const TFormError&) {
    }
  }
  return 0;
}
