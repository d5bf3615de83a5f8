/*
 * Shows the windows seen while setup prepares: an optional splash bitmap and a preparation window
 * with an icon, the preparing text and a progress bar. The TWinPreparationWindows constructor
 * initialises the progress control class through comctl32 and registers both window classes. It
 * shows the splash centred when the bitmap and its window can be made, then places the preparation
 * window beside the splash, or centred without it. Progress calls go to the preparation window and
 * repaint at once through PaintNow. Destruction hides the preparation window before the splash.
 */
#include "platform/launcher/preparation_windows.h"

#include <windows.h>
#include <commctrl.h>

#include <optional>

#include "core/message_table.h"
#include "launcher/preparation_layout.h"
#include "platform/system_library.h"
#include "platform/ui/window_kit.h"

namespace corvane {
namespace {

constexpr const char* kSplashClass = "TSetupSplash";
constexpr const char* kInitClass = "TSetupInit";
// Client size. FrameSize grows it to the outer size for the window's style.
constexpr int kClientWidth = 369, kClientHeight = 89;

LRESULT CALLBACK SplashProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // The bitmap comes from GWLP_USERDATA, which is set after creation but before the window is
    // shown. picture_ owns it and must outlive the splash.
    auto picture = reinterpret_cast<HBITMAP>(GetWindowLongPtrA(window, GWLP_USERDATA));
    BITMAP info{};
    GetObjectA(picture, sizeof(info), &info);
    const TMemoryDcHandle source(CreateCompatibleDC(dc));
    HGDIOBJ previous = SelectObject(source.Get(), picture);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source.Get(), 0, 0, SRCCOPY);
    // The previous object is put back before the memory DC is released, so the bitmap is not left
    // selected into it.
    SelectObject(source.Get(), previous);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterClasses() {
  RegisterWindowClass({.name = kSplashClass, .procedure = SplashProc, .cursor = IDC_WAIT});
  // Only the preparation window gets a background brush; the splash covers its client area with
  // the bitmap.
  RegisterWindowClass({.name = kInitClass, .cursor = IDC_WAIT, .background = GetSysColorBrush(COLOR_BTNFACE)});
}

// The preparation window: icon, the "preparing" text and the progress bar.
class TSetupInit {
public:
  TSetupInit(const std::optional<TRect>& splashRect, const TMessageTable& messages, TSize screen) {
    constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;  // no system buttons
    const SIZE frame = FrameSize(kClientWidth, kClientHeight, style, WS_EX_DLGMODALFRAME);
    const TSize size{frame.cx, frame.cy};
    // A missing splash leaves splashRect empty, which centres this window instead.
    const TRect rect = splashRect ? PlaceBesideSplash(*splashRect, size, screen) : CentredOnScreen(size, screen);
    window_.Reset(CreateWindowExA(WS_EX_DLGMODALFRAME, kInitClass, messages.Text(TMessage::Wizard).c_str(), style,
                                  rect.left, rect.top, rect.width, rect.height, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr));
    // If creation fails, progress_ stays null, so SetProgress and StepProgress do nothing and
    // Handle returns null.
    if (!window_) return;

    font_ = CreateDialogFont();
    const auto font = static_cast<HFONT>(font_.Get());
    HWND icon = AddControl(window_.Get(), nullptr, "STATIC", "", SS_ICON, -1, {16, 16, 48, 48});
    SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_INFORMATION)), 0);
    AddControl(window_.Get(), font, "STATIC", messages.Text(TMessage::PreparingWizard), SS_LEFT, -1, {56, 16, 353, 49});
    progress_ = AddControl(window_.Get(), nullptr, PROGRESS_CLASSA, "", 0, -1, {16, 56, 353, 73});
    ShowWindow(window_.Get(), SW_SHOWNORMAL);
    PaintNow(window_.Get());
  }

  ~TSetupInit() {
    // Hidden in the body, before the members are destroyed.
    if (window_) ShowWindow(window_.Get(), SW_HIDE);
  }

  HWND Handle() const { return window_.Get(); }

  void SetProgress(int minimum, int maximum, int position) {
    if (!progress_) return;
    // The bar shows position within the range. For example, (0, 10, 3) fills three tenths of it.
    SendMessageA(progress_, PBM_SETRANGE32, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
    SendMessageA(progress_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    PaintNow(window_.Get());
  }

  void StepProgress() {
    if (!progress_) return;
    SendMessageA(progress_, PBM_DELTAPOS, 1, 0);
    PaintNow(window_.Get());
  }

private:
  TGdiHandle font_;
  TWindowHandleOwner window_;
  // Not owned here; as a child window it goes with its parent.
  HWND progress_ = nullptr;  // a child of window_
};

class TWinPreparationWindows : public TPreparationWindows {
public:
  TWinPreparationWindows(const std::string& splashPicture, const TMessageTable& messages) {
    using TInitCommonControls = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    // Bound by name. If the function is absent, the progress class may not be registered, and
    // progress_ then stays null in TSetupInit.
    auto init = commonControls_.Bind<TInitCommonControls>("InitCommonControlsEx");
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
    if (init) init(&controls);
    RegisterClasses();
    const TSize screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};

    // If the bitmap fails to load, picture_ stays empty and no splash is made.
    picture_.Reset(LoadImageA(nullptr, splashPicture.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    std::optional<TRect> splashRect;
    if (picture_) {
      BITMAP info{};
      GetObjectA(picture_.Get(), sizeof(info), &info);
      const TRect rect = CentredOnScreen({info.bmWidth, info.bmHeight}, screen);
      splash_.Reset(CreateWindowExA(WS_EX_TOOLWINDOW, kSplashClass, "", WS_POPUP, rect.left, rect.top, rect.width,
                                    rect.height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
      if (splash_) {
        SetWindowLongPtrA(splash_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(picture_.Get()));
        ShowWindow(splash_.Get(), SW_SHOWNORMAL);
        PaintNow(splash_.Get());
        splashRect = rect;
      }
    }
    // Created after the splash so that it can be placed beside the splash's rectangle.
    init_.emplace(splashRect, messages, screen);
  }

  ~TWinPreparationWindows() override {
    // Resetting init_ first hides the preparation window before the splash.
    init_.reset();
    if (splash_) ShowWindow(splash_.Get(), SW_HIDE);
  }

  void SetProgress(int minimum, int maximum, int position) override { init_->SetProgress(minimum, maximum, position); }

  void StepProgress() override {
    init_->StepProgress();
    PaintNow(splash_.Get());
  }

  // Reports the preparation window, not the splash.
  TWindowHandle Window() const override { return reinterpret_cast<TWindowHandle>(init_->Handle()); }

private:
  TSystemLibrary commonControls_{"comctl32.dll", TSystemLibrary::TLookup::Manifest};
  TGdiHandle picture_;
  TWindowHandleOwner splash_;
  std::optional<TSetupInit> init_;
};

}  // namespace

std::unique_ptr<TPreparationWindows> ShowPreparationWindows(const std::string& splashPicture,
                                                            const TMessageTable& messages) {
  return std::make_unique<TWinPreparationWindows>(splashPicture, messages);
}

}  // namespace corvane
