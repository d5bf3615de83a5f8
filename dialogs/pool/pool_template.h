// One dialog instance of the pool: the dialog read from its file, its
// window, and the fields a display works with.
#pragma once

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
  bool mayClose = true;                   // false while shown
  std::string rulesText;                  // the rules file's lines as comma text

  // The dialog file's name without folder: the key of its translations.
  std::string Hint() const { return model.Dialog().Find("Hint")->text; }
};

}  // namespace corvane::dialogs
