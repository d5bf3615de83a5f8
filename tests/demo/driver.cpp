// demo-driver SETUP.exe [ARGS...]
//
// Starts the setup and uses it as a user would, one command a line from
// standard input, one answer a line on standard output:
//   page TEXT          waits for a window of the setup showing TEXT, up and
//                      painted; answers "page TEXT: N ms" (since the start or
//                      the last action), its default button and focus
//   click TEXT         clicks the button, radio button or check box TEXT
//   choose TEXT        picks TEXT in the page's drop-down list
//   type TEXT          replaces the text of the page's edit field by typing
//   state TEXT         answers whether the button TEXT is enabled and checked
//   feature-off TEXT   clicks the picture of the feature TEXT and picks the
//                      last entry of the menu that opens (not available)
//   exit               waits for the setup to end; answers its exit code
// Every wait gives up after a minute; the answer then starts with "FAILED".
// Texts are compared without their '&' marks.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr DWORD kPatience = 60000;  // milliseconds a user waits for the setup

std::string WithoutMarks(std::string text) {
  std::erase(text, '&');
  return text;
}

// Asked of the window itself: an edit field keeps its text to itself.
std::string WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &length)) return {};
  std::string text(length + 1, '\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 1000,
                      &copied);
  text.resize(copied);
  return text;
}

std::string ClassOf(HWND window) {
  std::string name(256, '\0');
  name.resize(static_cast<std::size_t>(GetClassNameA(window, name.data(), static_cast<int>(name.size()))));
  return name;
}

BOOL CALLBACK KeepVisible(HWND window, LPARAM found) {
  if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  return TRUE;
}

std::vector<HWND> VisibleChildren(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, KeepVisible, reinterpret_cast<LPARAM>(&children));
  return children;
}

std::vector<HWND> VisibleTopWindowsOf(DWORD process) {
  std::vector<HWND> windows;
  EnumWindows(KeepVisible, reinterpret_cast<LPARAM>(&windows));
  std::erase_if(windows, [process](HWND window) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    return owner != process;
  });
  return windows;
}

// Nothing of the window or its controls is left to paint.
bool Painted(HWND frame) {
  if (GetUpdateRect(frame, nullptr, FALSE)) return false;
  for (HWND child : VisibleChildren(frame)) {
    if (GetUpdateRect(child, nullptr, FALSE)) return false;
  }
  return true;
}

constexpr std::size_t kNameSize = 256;  // room for a feature's name

// Memory in another process, for messages whose parameters point to some.
class TRemoteBlock {
public:
  TRemoteBlock(HANDLE process, std::size_t size)
      : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {
    if (address_ == nullptr) throw std::runtime_error("cannot reserve memory in the setup");
  }
  ~TRemoteBlock() { VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }
  TRemoteBlock(const TRemoteBlock&) = delete;
  TRemoteBlock& operator=(const TRemoteBlock&) = delete;

  void* Address() const { return address_; }
  void Write(const void* data, std::size_t size) { WriteProcessMemory(process_, address_, data, size, nullptr); }
  void Read(void* data, std::size_t size, std::size_t offset = 0) const {
    ReadProcessMemory(process_, static_cast<const char*>(address_) + offset, data, size, nullptr);
  }

private:
  HANDLE process_;
  void* address_;
};

class TDriver {
public:
  explicit TDriver(const std::string& commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    std::string line = commandLine;
    mark_ = GetTickCount();
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_))
      throw std::runtime_error("cannot start " + commandLine + " (error " + std::to_string(GetLastError()) + ")");
  }
  ~TDriver() {
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  TDriver(const TDriver&) = delete;
  TDriver& operator=(const TDriver&) = delete;

  std::string Do(const std::string& command, const std::string& text) {
    if (command == "page") return Page(text);
    if (command == "exit") return Exit();
    if (page_ == nullptr) return "FAILED: no page yet";
    if (command == "click") return Click(text);
    if (command == "choose") return Choose(text);
    if (command == "type") return Type(text);
    if (command == "state") return State(text);
    if (command == "feature-off") return FeatureOff(text);
    return "FAILED: unknown command " + command;
  }

private:
  std::string Page(const std::string& text) {
    const DWORD end = GetTickCount() + kPatience;
    do {
      for (HWND frame : VisibleTopWindowsOf(process_.dwProcessId)) {
        if (Shows(frame, text) && Settled(frame)) {
          const DWORD took = GetTickCount() - mark_;
          page_ = frame;
          return "page " + text + ": " + std::to_string(took) + " ms; default " + DefaultButton() + "; focus " +
                 Focused();
        }
      }
      Sleep(10);
    } while (GetTickCount() < end);
    return "FAILED: no page showing \"" + text + "\"";
  }

  static bool Shows(HWND frame, const std::string& text) {
    for (HWND child : VisibleChildren(frame)) {
      if (WithoutMarks(WindowText(child)) == text) return true;
    }
    return false;
  }
  // Up, its messages so far taken and everything painted.
  static bool Settled(HWND frame) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored) != 0 && Painted(frame);
  }

  HWND Control(const std::string& text) const {
    for (HWND child : VisibleChildren(page_)) {
      if (WithoutMarks(WindowText(child)) == text) return child;
    }
    return nullptr;
  }
  HWND ControlOfClass(const char* name) const {
    for (HWND child : VisibleChildren(page_)) {
      if (_stricmp(ClassOf(child).c_str(), name) == 0) return child;
    }
    return nullptr;
  }

  std::string DefaultButton() const {
    std::string found = "(none)";
    for (HWND child : VisibleChildren(page_)) {
      if (ClassOf(child) == "Button" && (GetWindowLongA(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON)
        found = WithoutMarks(WindowText(child));
    }
    return found;
  }
  std::string Focused() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(page_, nullptr), &info) || info.hwndFocus == nullptr)
      return "(none)";
    // A button by its text, any other control by its kind.
    const std::string kind = ClassOf(info.hwndFocus);
    return kind == "Button" ? WithoutMarks(WindowText(info.hwndFocus)) : kind;
  }

  std::string Click(const std::string& text) {
    HWND button = Control(text);
    if (button == nullptr) return "FAILED: no button " + text;
    // A user cannot click a greyed button; the page's rules may still be
    // enabling it.
    const DWORD end = GetTickCount() + kPatience;
    while (!IsWindowEnabled(button) && GetTickCount() < end)
      Sleep(10);
    if (!IsWindowEnabled(button)) return "FAILED: " + text + " stays disabled";
    mark_ = GetTickCount();
    const LONG kind = GetWindowLongA(button, GWL_STYLE) & 0x0F;
    if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
      // Posted as the button's own notification: a click simulated on a
      // button of a window not in front is lost at times under Wine.
      PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
    } else {
      SendMessageA(button, BM_CLICK, 0, 0);
    }
    return "clicked " + text;
  }

  std::string Choose(const std::string& text) {
    HWND list = ControlOfClass("ComboBox");
    if (list == nullptr) return "FAILED: no drop-down list";
    const LRESULT index =
        SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (index == CB_ERR) return "FAILED: no entry " + text;
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    PostMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    return "chose " + text;
  }

  std::string Type(const std::string& text) {
    HWND edit = ControlOfClass("Edit");
    if (edit == nullptr) return "FAILED: no edit field";
    // The user sees the page's own text first, then types over it.
    const DWORD end = GetTickCount() + kPatience;
    while (WindowText(edit).empty() && GetTickCount() < end)
      Sleep(10);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (char c : text)
      SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
    return WindowText(edit) == text ? "typed " + text : "FAILED: the field shows " + WindowText(edit);
  }

  std::string State(const std::string& text) const {
    HWND button = Control(text);
    if (button == nullptr) return "FAILED: no button " + text;
    // The page's rules run on its own thread after the click.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(page_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored);
    std::string state = text + (IsWindowEnabled(button) ? " enabled" : " disabled");
    if (SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED) state += ", checked";
    return state;
  }

  // The mouse on the feature's picture, the left of its item; then the menu.
  std::string FeatureOff(const std::string& text) {
    HWND tree = ControlOfClass(WC_TREEVIEWA);
    if (tree == nullptr) return "FAILED: no feature tree";
    TRemoteBlock block(process_.hProcess, kNameSize + sizeof(TVITEMA));
    HTREEITEM item = FindItem(tree, block, TreeView_GetRoot(tree), text);
    if (item == nullptr) return "FAILED: no feature " + text;
    // The item goes in, its rectangle comes out.
    RECT label{};
    std::memcpy(&label, &item, sizeof(item));
    block.Write(&label, sizeof(label));
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(block.Address()));
    block.Read(&label, sizeof(label));
    POINT picture{label.left - 8, (label.top + label.bottom) / 2};
    ClientToScreen(tree, &picture);
    SetForegroundWindow(page_);
    INPUT press[2]{};
    for (INPUT& input : press) {
      input.type = INPUT_MOUSE;
      input.mi.dx = MulDiv(picture.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
      input.mi.dy = MulDiv(picture.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    press[0].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP;
    SendInput(2, press, sizeof(INPUT));

    HWND menu = nullptr;
    const DWORD end = GetTickCount() + kPatience;
    while ((menu = FindWindowA("#32768", nullptr)) == nullptr && GetTickCount() < end)
      Sleep(10);
    if (menu == nullptr) return "FAILED: no menu at the picture of " + text;
    // The last entry: the menu's own keys, as a user would press them.
    for (WPARAM key : {VK_UP, VK_RETURN}) {
      PostMessageA(menu, WM_KEYDOWN, key, 0);
      PostMessageA(menu, WM_KEYUP, key, 0);
    }
    while (IsWindowVisible(menu) && GetTickCount() < end)
      Sleep(10);
    return "feature " + text + " off";
  }

  // The tree's items are read through memory of the setup's own: the
  // tree's messages carry pointers, which the system does not carry over.
  static HTREEITEM FindItem(HWND tree, TRemoteBlock& block, HTREEITEM item, const std::string& text) {
    for (; item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
      auto* remoteName = static_cast<char*>(block.Address()) + sizeof(TVITEMA);
      TVITEMA read{};
      read.mask = TVIF_TEXT;
      read.hItem = item;
      read.pszText = remoteName;
      read.cchTextMax = static_cast<int>(kNameSize);
      block.Write(&read, sizeof(read));
      SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(block.Address()));
      std::string name(kNameSize, '\0');
      block.Read(name.data(), kNameSize, sizeof(TVITEMA));
      name.resize(std::char_traits<char>::length(name.c_str()));
      if (name == text) return item;
      if (HTREEITEM below = FindItem(tree, block, TreeView_GetChild(tree, item), text)) return below;
    }
    return nullptr;
  }

  std::string Exit() {
    if (WaitForSingleObject(process_.hProcess, kPatience) != WAIT_OBJECT_0) return "FAILED: the setup still runs";
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return "exit code " + std::to_string(code);
  }

  PROCESS_INFORMATION process_{};
  HWND page_ = nullptr;
  DWORD mark_ = 0;
};

// The commands and answers are UTF-8; the pages' texts are in the code page.
std::string Recoded(const std::string& text, UINT from, UINT to) {
  const int wideSize = MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
  MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), wide.data(), wideSize);
  const int size = WideCharToMultiByte(to, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
  std::string recoded(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(to, 0, wide.data(), wideSize, recoded.data(), size, nullptr, nullptr);
  return recoded;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: demo-driver SETUP.exe [ARGS...] (commands on standard input)\n");
    return 2;
  }
  try {
    std::string commandLine = std::string("\"") + argv[1] + "\"";
    for (int i = 2; i < argc; ++i)
      commandLine += std::string(" \"") + argv[i] + "\"";
    TDriver driver(commandLine);
    std::string line;
    while (std::getline(std::cin, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      line = Recoded(line, CP_UTF8, CP_ACP);
      const std::size_t space = line.find(' ');
      const std::string answer =
          driver.Do(line.substr(0, space), space == std::string::npos ? std::string() : line.substr(space + 1));
      std::string said = Recoded(answer, CP_ACP, CP_UTF8);
      std::replace_if(
          said.begin(), said.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');  // one line each
      std::cout << said << std::endl;
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo-driver: %s\n", error.what());
    return 1;
  }
}
