// The seam between a dialog instance and its window: the pool and the rules
// are plain data; the platform realises a dialog's controls as windows and
// follows every property write on them.
#pragma once

#include <memory>
#include <string>

#include "core/message_box.h"
#include "dialogs/controls/dialog_model.h"
#include "dialogs/pool/feature_controls.h"

namespace corvane::dialogs {

// What the user did to a control, and the dialog's refresh timer; the
// binding of a later display listens.
class TControlEvents {
public:
  virtual ~TControlEvents() = default;
  // A button, label, image or shape was clicked (Enter and Esc click the
  // default and the cancel button).
  virtual void Clicked(const TControl& control) = 0;
  // The user changed the control's value; the model already holds it.
  virtual void Changed(const TControl& control) = 0;
  // A check list item's box was ticked or unticked.
  virtual void Ticked(const TControl&) {}
  // The mouse button went up over the picture of the tree's selected node
  // (its index in tree order); `at` is where, on the screen.
  virtual void PictureReleased(const TControl&, std::size_t, TScreenPoint) {}
  // Once a second, whether the dialog is shown or not.
  virtual void RefreshTimerTicked() {}
};

// One dialog instance's window, hidden from its creation on.
class TDialogWindow : public TPropertyObserver {
public:
  virtual TWindowHandle Handle() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetEvents(TControlEvents* events) = 0;
  // An error raised inside a handler while the system called the window
  // cannot pass through the system: it is kept, and raised again here by
  // whoever runs the message loop.
  virtual void RaiseKeptError() = 0;
};

class TDialogWindowFactory {
public:
  virtual ~TDialogWindowFactory() = default;
  // The model outlives the window and is observed by it from now on.
  virtual std::unique_ptr<TDialogWindow> Create(TDialogModel& model) = 0;
  // Lets the messages a freed window left behind run.
  virtual void HandlePendingMessages() = 0;
};

}  // namespace corvane::dialogs
