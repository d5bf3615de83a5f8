// The system's message box.
#pragma once

#include "core/message_box.h"

namespace corvane {

class TWindowsMessageBox final : public TMessageBox {
public:
  TBoxAnswer Show(TWindowHandle owner, const std::string& caption, const std::string& text, TBoxStyle style) override;
};

}  // namespace corvane
