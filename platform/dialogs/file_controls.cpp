// The file and folder kinds: lists and trees over the file system, filled
// from the folder their properties name (the current folder when none).
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/path_text.h"
#include "core/text_rules.h"
#include "platform/dialogs/control_kinds.h"
#include "platform/dialogs/win_dialog_window.h"
#include "platform/dialogs/win_current_folder.h"
#include "platform/win_handles.h"

namespace corvane {
namespace {

// The folder a control shows: its property, else the current folder.
std::string FolderOf(const TLiveControl& c, std::string_view property) {
  // Falls back to the current folder both when the property is empty and when it names a path the
  // system cannot find, so a stale or mistyped folder still fills the control.
  std::string folder(c.Text(property));
  if (folder.empty() || GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES) folder = CurrentFolder();
  return WithTrailingBackslash(folder);
}

struct TEntries {
  std::vector<std::string> folders, files;
};

// Lists the names in folder matching mask, split into folders and files. The folder is expected to
// end in a backslash, since the mask is appended directly. If nothing matches or the folder cannot
// be searched, both lists come back empty.
TEntries EntriesOf(const std::string& folder, const std::string& mask = "*") {
  TEntries entries;
  WIN32_FIND_DATAA found{};
  TFindHandle search(FindFirstFileA((folder + mask).c_str(), &found));
  if (!search) return entries;
  do {
    const std::string name = found.cFileName;
    // Leaves out the "." and ".." entries and anything marked hidden, so hidden entries appear in
    // none of the controls.
    if (name == "." || name == ".." || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
    ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? entries.folders : entries.files).push_back(name);
  } while (FindNextFileA(search.Get(), &found));
  // Both lists are ordered case-insensitively by comparing upper-cased copies, so "b.txt" sorts
  // after "A.txt".
  std::sort(entries.folders.begin(), entries.folders.end(),
            [](const auto& a, const auto& b) { return UpperCase(a) < UpperCase(b); });
  std::sort(entries.files.begin(), entries.files.end(),
            [](const auto& a, const auto& b) { return UpperCase(a) < UpperCase(b); });
  return entries;
}

// Bit n of the logical-drive mask stands for the letter 'A' + n. For example, a mask of 0b1100
// gives "C:\" and "D:\".
std::vector<std::string> Drives() {
  std::vector<std::string> drives;
  const DWORD mask = GetLogicalDrives();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (mask & (1u << (letter - 'A'))) drives.push_back(std::string(1, letter) + ":\\");
  }
  return drives;
}

// "C:\a\b\" -> "C:\", "C:\a\", "C:\a\b\".
std::vector<std::string> Ancestry(const std::string& folder) {
  std::vector<std::string> chain;
  // Every backslash ends one prefix, so the chain has one entry per backslash. A folder without a
  // trailing backslash loses its last part.
  for (std::size_t end = folder.find('\\'); end != std::string::npos; end = folder.find('\\', end + 1))
    chain.push_back(folder.substr(0, end + 1));
  return chain;
}

// Gives the final name of a folder, for example "C:\a\b\" gives "b". A bare root such as "C:\" has
// no backslash once trimmed, so "C:" comes back whole.
std::string LastPart(const std::string& folder) {
  const std::string_view bare = WithoutTrailingBackslash(folder);
  const std::size_t slash = bare.rfind('\\');
  return std::string(slash == std::string_view::npos ? bare : bare.substr(slash + 1));
}

void AddListLine(HWND list, const std::string& text) {
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void AddComboLine(HWND combo, const std::string& text) {
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The item's lParam is its index into c.paths. The tree only appends to c.paths, so indices stay
// valid until FillShellTree clears it.
HTREEITEM AddTreeFolder(TLiveControl& c, HTREEITEM parent, const std::string& folder, const std::string& text) {
  c.paths.push_back(folder);
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  insert.item.pszText = const_cast<char*>(text.c_str());
  insert.item.lParam = static_cast<LPARAM>(c.paths.size() - 1);
  // Claims a child so the expand button shows before the folder has been read. ExpandShellFolder
  // clears the claim when no subfolders turn up.
  insert.item.cChildren = 1;  // told for sure when expanded
  return reinterpret_cast<HTREEITEM>(SendMessageA(c.window, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Any child item means the node was already filled. A folder found empty has none, so asking again
// only reads it again.
bool Expanded(HWND tree, HTREEITEM item) {
  return SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)) != 0;
}

}  // namespace

void FillFileList(TLiveControl& c) {
  SendMessageA(c.window, LB_RESETCONTENT, 0, 0);
  const std::string folder = FolderOf(c, "Directory");
  std::string mask(c.Text("Mask"));
  if (mask.empty()) mask = "*.*";
  // c.paths receives one full path per list line, in the same order, so a list index chosen by the
  // user maps straight to its file.
  c.paths.clear();
  for (const std::string& file : EntriesOf(folder, mask).files) {
    c.paths.push_back(folder + file);
    AddListLine(c.window, LowerCase(file));
  }
}

void FillDirectoryList(TLiveControl& c) {
  SendMessageA(c.window, LB_RESETCONTENT, 0, 0);
  const std::string folder = FolderOf(c, "Directory");
  // The ancestors come first, one line each, indented two spaces per level. For "C:\a\b\" the
  // lines are "c:\", "  a" and "    b", and that last line is the shown folder itself.
  c.paths = Ancestry(folder);
  for (std::size_t depth = 0; depth < c.paths.size(); ++depth)
    AddListLine(c.window,
                std::string(depth * 2, ' ') + (depth == 0 ? LowerCase(c.paths[0]) : LastPart(c.paths[depth])));
  // The index of the shown folder. Its subfolders follow it, indented one level deeper, and it
  // starts as the selected line.
  const std::size_t current = c.paths.size() - 1;
  for (const std::string& sub : EntriesOf(folder).folders) {
    c.paths.push_back(folder + sub + "\\");
    AddListLine(c.window, std::string((current + 1) * 2, ' ') + sub);
  }
  SendMessageA(c.window, LB_SETCURSEL, current, 0);
}

void FillDriveCombo(TLiveControl& c) {
  SendMessageA(c.window, CB_RESETCONTENT, 0, 0);
  c.paths = Drives();
  int selected = 0;
  for (std::size_t i = 0; i < c.paths.size(); ++i) {
    AddComboLine(c.window, LowerCase(c.paths[i].substr(0, 2)));
    // Matches on the first letter of Drive, upper-cased. When Drive is empty or names no present
    // drive, the first drive stays selected.
    if (!c.Text("Drive").empty() && AsciiUpper(c.Text("Drive")[0]) == c.paths[i][0]) selected = static_cast<int>(i);
  }
  SendMessageA(c.window, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Filter: "Text files (*.txt)|*.txt|All files (*.*)|*.*".
void FillFilterCombo(TLiveControl& c) {
  SendMessageA(c.window, CB_RESETCONTENT, 0, 0);
  c.filters.clear();
  // The filter alternates names and patterns. The example gives the lines "Text files (*.txt)" and
  // "All files (*.*)", with c.filters holding "*.txt" and "*.*". A name with no pattern after it
  // adds an empty pattern.
  std::string_view filter = c.Text("Filter");
  while (!filter.empty()) {
    const std::size_t bar = filter.find('|');
    const std::string_view name = filter.substr(0, bar);
    filter = bar == std::string_view::npos ? std::string_view() : filter.substr(bar + 1);
    const std::size_t next = filter.find('|');
    c.filters.emplace_back(filter.substr(0, next));
    filter = next == std::string_view::npos ? std::string_view() : filter.substr(next + 1);
    AddComboLine(c.window, std::string(name));
  }
  SendMessageA(c.window, CB_SETCURSEL, 0, 0);
}

void FillShellTree(TLiveControl& c) {
  SendMessageA(c.window, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  c.paths.clear();
  const std::string path = FolderOf(c, "Path");
  const std::vector<std::string> chain = Ancestry(path);
  HTREEITEM selected = nullptr;
  for (const std::string& drive : Drives()) {
    HTREEITEM item = AddTreeFolder(c, TVI_ROOT, drive, drive.substr(0, 2));
    // Only the drive that begins the path's chain becomes the starting point for opening the way
    // down.
    if (!chain.empty() && EqualIgnoringCase(drive, chain.front())) selected = item;
  }
  // Open the way down to the path.
  for (std::size_t depth = 1; selected != nullptr && depth < chain.size(); ++depth) {
    // The children are added before TVM_EXPAND so the node opens with its subfolders in place. Any
    // expand notification for it then stops at the Expanded check.
    ExpandShellFolder(c, selected);
    SendMessageA(c.window, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(selected));
    HTREEITEM child = reinterpret_cast<HTREEITEM>(
        SendMessageA(c.window, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(selected)));
    HTREEITEM next = nullptr;
    for (; child != nullptr && next == nullptr;
         child = reinterpret_cast<HTREEITEM>(
             SendMessageA(c.window, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)))) {
      TVITEMA item{};
      item.mask = TVIF_PARAM;
      item.hItem = child;
      SendMessageA(c.window, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
      // If no child matches the next part of the chain, for instance a hidden folder, next stays
      // null and the loop ends with nothing selected.
      if (EqualIgnoringCase(c.paths[static_cast<std::size_t>(item.lParam)], chain[depth])) next = child;
    }
    selected = next;
  }
  // This selection is made by the code, not the user, so FolderChoice ignores the resulting
  // TVC_UNKNOWN notification.
  if (selected != nullptr) SendMessageA(c.window, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selected));
}

void ExpandShellFolder(TLiveControl& c, HANDLE handle) {
  auto item = static_cast<HTREEITEM>(handle);
  if (Expanded(c.window, item)) return;
  TVITEMA info{};
  info.mask = TVIF_PARAM;
  info.hItem = item;
  SendMessageA(c.window, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
  // The folder is copied rather than referenced because AddTreeFolder appends to c.paths and may
  // move its strings.
  const std::string folder = c.paths[static_cast<std::size_t>(info.lParam)];
  const TEntries entries = EntriesOf(folder);
  for (const std::string& sub : entries.folders)
    AddTreeFolder(c, item, folder + sub + "\\", sub);
  // With no subfolders, the zeroed cChildren withdraws the child claim made in AddTreeFolder, and
  // the expand button goes away.
  if (entries.folders.empty()) {
    TVITEMA none{};
    none.mask = TVIF_CHILDREN;
    none.hItem = item;
    SendMessageA(c.window, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&none));
  }
}

void FillShellList(TLiveControl& c) {
  SendMessageA(c.window, LVM_DELETEALLITEMS, 0, 0);
  const std::string folder = FolderOf(c, "Path");
  SHFILEINFOA shell{};
  // With SHGFI_SYSICONINDEX, the call returns the system's small image list, which the items' icon
  // indices below refer to.
  const auto icons = SHGetFileInfoA("C:\\", 0, &shell, sizeof(shell), SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  if (icons != 0) SendMessageA(c.window, LVM_SETIMAGELIST, LVSIL_SMALL, static_cast<LPARAM>(icons));
  const TEntries entries = EntriesOf(folder);
  c.paths.clear();
  // Folders come first and then files, each group sorted. c.paths follows the same order as the
  // items.
  for (const auto* names : {&entries.folders, &entries.files}) {
    for (const std::string& name : *names) {
      c.paths.push_back(folder + name);
      SHFILEINFOA icon{};
      SHGetFileInfoA(c.paths.back().c_str(), 0, &icon, sizeof(icon), SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
      LVITEMA item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = static_cast<int>(c.paths.size());
      item.pszText = const_cast<char*>(name.c_str());
      item.iImage = icon.iIcon;
      SendMessageA(c.window, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
  }
}

void FillShellCombo(TLiveControl& c) {
  SendMessageA(c.window, CB_RESETCONTENT, 0, 0);
  const std::string path = FolderOf(c, "Path");
  const std::vector<std::string> chain = Ancestry(path);
  c.paths.clear();
  for (const std::string& drive : Drives()) {
    const bool onPath = !chain.empty() && EqualIgnoringCase(drive, chain.front());
    // Only the drive holding the path is opened out into its whole chain. For drives C and D with
    // path "D:\x\", the lines are "C:", "D:" and "  x".
    const std::vector<std::string> shown = onPath ? chain : std::vector<std::string>{drive};
    for (std::size_t depth = 0; depth < shown.size(); ++depth) {
      c.paths.push_back(shown[depth]);
      AddComboLine(c.window,
                   std::string(depth * 2, ' ') + (depth == 0 ? shown[0].substr(0, 2) : LastPart(shown[depth])));
    }
  }
  const auto current =
      std::find_if(c.paths.begin(), c.paths.end(), [&](const std::string& p) { return EqualIgnoringCase(p, path); });
  // If no entry equals the path, the index equals the count. CB_SETCURSEL then fails and leaves no
  // line selected.
  SendMessageA(c.window, CB_SETCURSEL, static_cast<WPARAM>(current - c.paths.begin()), 0);
}

namespace {

// As the system writes a folder: without a trailing backslash, but a drive's root with one.
std::string FolderText(const std::string& folder) {
  // Examples: "C:\a\" gives "C:\a", while "C:\" stays "C:\".
  const std::string_view bare = WithoutTrailingBackslash(folder);
  return bare.size() == 2 && bare[1] == ':' ? folder : std::string(bare);
}

std::optional<std::size_t> ChosenIndex(LRESULT index, std::size_t count) {
  // Covers LB_ERR and CB_ERR, which are negative, as well as an index beyond the paths, for
  // instance one read before a refill.
  if (index < 0 || static_cast<std::size_t>(index) >= count) return std::nullopt;
  return static_cast<std::size_t>(index);
}

}  // namespace

std::optional<TFolderChoice> FolderChoice(const TLiveControl& c, int code, LPARAM detail) {
  const std::string_view kind = c.kind->className;
  if (kind == "TDirectoryListBox" && code == LBN_SELCHANGE) {
    const auto index = ChosenIndex(SendMessageA(c.window, LB_GETCURSEL, 0, 0), c.paths.size());
    // A directory line names a folder, so the control refills to show it. A file choice only sets
    // FileName.
    if (index) return TFolderChoice{"Directory", FolderText(c.paths[*index]), true};
  }
  if (kind == "TFileListBox" && code == LBN_SELCHANGE) {
    const auto index = ChosenIndex(SendMessageA(c.window, LB_GETCURSEL, 0, 0), c.paths.size());
    if (index) return TFolderChoice{"FileName", c.paths[*index]};
  }
  if (kind == "TPTShellCombo" && code == CBN_SELCHANGE) {
    const auto index = ChosenIndex(SendMessageA(c.window, CB_GETCURSEL, 0, 0), c.paths.size());
    if (index) return TFolderChoice{"Path", FolderText(c.paths[*index]), true};
  }
  if (kind == "TPTShellTree" && code == static_cast<int>(TVN_SELCHANGEDA)) {
    const auto& change = *reinterpret_cast<const NMTREEVIEWA*>(detail);
    const auto index = ChosenIndex(change.itemNew.lParam, c.paths.size());
    // TVC_UNKNOWN marks a selection not made by mouse or keyboard, such as the one FillShellTree
    // makes, so it produces no choice.
    if (change.action != TVC_UNKNOWN && index) return TFolderChoice{"Path", FolderText(c.paths[*index])};
  }
  if (kind == "TPTShellList" && code == static_cast<int>(LVN_ITEMCHANGED)) {
    const auto& change = *reinterpret_cast<const NMLISTVIEW*>(detail);
    // Only a change from unselected to selected counts. Deselecting, and other state changes such
    // as focus, are ignored.
    const bool selected = (change.uNewState & LVIS_SELECTED) != 0 && (change.uOldState & LVIS_SELECTED) == 0;
    const auto index = ChosenIndex(change.iItem, c.paths.size());
    if (selected && index) return TFolderChoice{"Path", c.paths[*index]};
  }
  if (kind == "TPTShellList" && code == static_cast<int>(LVN_ITEMACTIVATE)) {
    const auto index = ChosenIndex(reinterpret_cast<const NMITEMACTIVATE*>(detail)->iItem, c.paths.size());
    // Activation opens only folders. An activated file, or an index outside the paths, yields no
    // choice.
    const DWORD attributes = index ? GetFileAttributesA(c.paths[*index].c_str()) : INVALID_FILE_ATTRIBUTES;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return TFolderChoice{"Path", c.paths[*index], true};  // opened: the list shows it
  }
  return std::nullopt;
}

}  // namespace corvane
