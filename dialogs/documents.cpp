/*
 * Loads the readme or licence shown by a memo or rich edit. DocumentName picks the role from the
 * class name and the Tag text, and DocumentRole turns it into the file names to try, with the
 * language-suffixed name before the plain one. LoadDocument writes the first existing file into
 * the control's Lines property through the dialog model; if no file exists, it writes the role's
 * fallback line instead. A memo's text has its line endings rewritten to CR LF, and a rich edit's
 * text is written as it is.
 */
#include "dialogs/documents.h"

#include <optional>

#include "core/text_lines.h"

namespace corvane::dialogs {
namespace {

// The class name must match exactly, case included.
bool IsRichEdit(const TControl& control) { return control.controlClass->name == "TRichEdit"; }

// "readme" or "license" by Tag.
std::optional<std::string> DocumentName(const TControl& control) {
  // Tag is compared as text: "1" is the readme and "2" the licence; any other Tag, or none, gives
  // no role.
  const std::string_view kind = control.controlClass->name;
  const TPropertySlot* tag = control.Find("Tag");
  if ((kind != "TMemo" && !IsRichEdit(control)) || tag == nullptr) return std::nullopt;
  if (tag->text == "1") return "readme";
  if (tag->text == "2") return "license";
  return std::nullopt;
}

// Joins the lines from SplitTextLineViews with CR LF, adding none after the last line.
std::string WithCrLf(std::string_view text) {
  std::string joined;
  bool first = true;
  for (const std::string_view line : SplitTextLineViews(text)) {
    joined += first ? "" : "\r\n";
    joined += line;
    first = false;
  }
  return joined;
}

}  // namespace

std::optional<TDocumentRole> DocumentRole(const TControl& control, std::string_view language) {
  const std::optional<std::string> name = DocumentName(control);
  if (!name) return std::nullopt;
  const std::string own = *name + "." + std::string(language);
  TDocumentRole role;
  if (IsRichEdit(control)) {
    // For readme with language "de", the order is readme.de.rtf, readme.rtf, readme.de.txt,
    // readme.txt, so rich text wins over plain text.
    role.files = {own + ".rtf", *name + ".rtf", own + ".txt", *name + ".txt"};
    role.fallback = "Add a " + own + ".rtf or " + *name + ".rtf, or " + own + ".txt or " + *name +
                    ".txt file to your project as a support file/creative to display it here.";
  } else {
    role.files = {own + ".txt", *name + ".txt"};
    role.fallback = "Add a " + own + ".txt or " + *name +
                    ".txt file to your project as a support file/creative to display it here.";
  }
  return role;
}

void LoadDocument(TDialogModel& dialog, const TControl& control, TFileSystem& files, const std::string& dialogFolder,
                  std::string_view language) {
  const std::optional<TDocumentRole> role = DocumentRole(control, language);
  if (!role) return;
  for (const std::string& file : role->files) {
    const std::string path = dialogFolder + file;
    // A file that is absent is skipped. One that exists but cannot be read throws TDialogError
    // instead of falling through to the next name.
    if (!files.FileExists(path)) continue;
    std::optional<std::string> content = files.ReadWholeFile(path);
    if (!content) throw TDialogError("Cannot open file \"" + path + "\"");
    // Only the first file found is loaded; the return keeps the fallback from overwriting it.
    dialog.WriteProperty(control.Name(), "Lines", IsRichEdit(control) ? *content : WithCrLf(*content));
    return;
  }
  dialog.WriteProperty(control.Name(), "Lines", role->fallback);
}

}  // namespace corvane::dialogs
