// What showing a long HTML page costs on Windows: a 200 KB page of
// headings, paragraphs with links and phrase tags, lists and tables,
// parsed, styled, laid out and painted in a THTMLViewer of a wizard page,
// timed as the median of 15 runs. Run under Wine by bench/html-bench.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/sorted_times.h"
#include "dialogs/forms/form_text_parser.h"
#include "platform/dialogs/html_viewer.h"
#include "platform/dialogs/win_dialog_window.h"
#include "platform/ui/window_kit.h"

namespace {

constexpr const char* kPage = R"(object Html: THtml
  Caption = 'Welcome'
  ClientWidth = 476
  ClientHeight = 312
  object Viewer: THTMLViewer
    Left = 16
    Top = 16
    Width = 444
    Height = 244
    DefFontName = 'Times New Roman'
    DefFontSize = 12
  end
end
)";

// Builds a page of at least `bytes` characters, usually a little more, since the size is checked
// only before each whole section and the closing tags come after the loop.
std::string LongPage(std::size_t bytes) {
  std::string page =
      "<html><head><title>Long</title><style>.note { background: #ffffcc; padding: 4px }"
      " h2 { color: #003366 }</style></head><body>";
  // Each pass appends one numbered section, so the section count grows until the text passes the
  // asked size; each section mixes every kind of markup the viewer has to lay out.
  for (int section = 0; page.size() < bytes; ++section) {
    const std::string n = std::to_string(section);
    page += "<h2>Section " + n + "</h2>";
    for (int p = 0; p < 3; ++p) {
      page += "<p>This is paragraph " + std::to_string(p) + " of section " + n +
              ". It tells the user <b>what the setup does</b> and <i>why</i>, with a <a href=\"page" + n +
              ".htm\">link to more</a> and &quot;entities&quot; &amp; text long enough to wrap over several lines"
              " of the viewer, as licence and readme pages do.</p>";
    }
    // List items and table cells are left unclosed, so the parser must supply the implied end tags
    // that HTML allows.
    page += "<ul><li>First point<li>Second point with <u>underline</u><li>Third point</ul>";
    page +=
        "<table border=1 cellpadding=3 width=\"90%\"><tr><th>Part<th>Size<tr><td>Program files<td align=right>"
        "12 MB<tr><td>Samples and <font color=red>examples</font><td align=right>3 MB</table>";
    page += "<p class=note>A note in a box.</p><hr>";
  }
  return page + "</body></html>";
}

}  // namespace

int main() {
  using namespace corvane;
  const TMessageTable messages;
  TWinDialogWindows windows(messages);
  dialogs::TDialogModel model(forms::ParseFormText(kPage));
  auto created = windows.Create(model);
  auto& window = dynamic_cast<TWinDialogWindow&>(*created);
  window.Show();
  // The viewer is reached through its live child window in the dialog; HtmlViewerOf then gives the
  // viewer object behind that handle, which LoadText and Page are called on.
  HWND viewerWindow = window.LiveOf(*model.FindControl("Viewer"))->window;
  TWinHtmlViewer& viewer = *HtmlViewerOf(viewerWindow);
  // 200 * 1024 = 204800 characters, which the report then shows as 200 KB or a little more.
  const std::string page = LongPage(200 * 1024);

  const std::vector<double> times = test::SortedTimes(15, [&] {
    viewer.LoadText(page);  // parsed, styled and laid out
    // RDW_UPDATENOW paints at once, inside the call, so the paint counts in the timed step and not
    // after it.
    RedrawWindow(viewerWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  });
  // SortedTimes returns the times fastest first, so for 15 runs index 7 is the median, and front
  // and back are the extremes.
  std::printf(
      "HTML page of %zu KB (%zu display items, %d pixels high): median load, layout and paint %.2f ms, fastest "
      "%.2f ms, slowest %.2f ms (goal: 50 ms)\n",
      page.size() / 1024, viewer.Page().items.size(), viewer.Page().height, times[times.size() / 2], times.front(),
      times.back());
  return 0;
}
