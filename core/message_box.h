// The system's modal message box.
#pragma once

#include <cstdint>
#include <string>

namespace corvane {

using TWindowHandle = std::uintptr_t;  // 0: no window

enum class TBoxIcon { None, Information, Question, Warning, Error };

enum class TBoxButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

enum class TBoxDefault { First, Second };
struct TBoxStyle {
  TBoxIcon icon = TBoxIcon::None;
  TBoxButtons buttons = TBoxButtons::Ok;
  TBoxDefault defaultButton = TBoxDefault::First;  // the button Enter presses
  friend bool operator==(const TBoxStyle&, const TBoxStyle&) = default;
};

// The style of the engine's error messages.
inline constexpr TBoxStyle kErrorBox{TBoxIcon::Error, TBoxButtons::Ok};

// The button pressed; None when the box could not be shown.
enum class TBoxAnswer { None, Ok, Cancel, Abort, Retry, Ignore, Yes, No };

class TMessageBox {
public:
  virtual ~TMessageBox() = default;
  // owner 0: a box of its own.
  virtual TBoxAnswer Show(TWindowHandle owner, const std::string& caption, const std::string& text,
                          TBoxStyle style) = 0;
};

}  // namespace corvane
