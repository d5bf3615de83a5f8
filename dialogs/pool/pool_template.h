// One dialog instance of the pool: the dialog read from its file, its
// window, and the fields a display works with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dialogs/controls/dialog_model.h"
#include "dialogs/pool/dialog_window.h"

namespace corvane::dialogs {

struct TPoolTemplate {
  explicit TPoolTemplate(TDialogModel dialog) : model(std::move(dialog)) {}
  TPoolTemplate(const TPoolTemplate&) = delete;
  TPoolTemplate& operator=(const TPoolTemplate&) = delete;
  ~TPoolTemplate() {
    if (window) window->Hide();
  }

  TDialogModel model;
  std::unique_ptr<TDialogWindow> window;  // made after the model, gone before it
  bool metaRefreshEnabled = false;        // a page asked for a timed reload
  bool refreshEnabled = true;             // the one-second refresh timer runs for the whole life
  bool mayClose = true;                   // false while shown
  std::int32_t displayResult = 0;         // -1 while a modal display waits
  std::string resultName;                 // the control that ended a display with code 8
  std::string rulesText;                  // the rules file's lines as comma text

  // The dialog file's name without folder: the key of its translations.
  std::string Hint() const { return model.Dialog().Find("Hint")->text; }
};

}  // namespace corvane::dialogs
