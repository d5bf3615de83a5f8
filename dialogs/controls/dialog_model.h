// A dialog as plain data: the dialog window and the controls it owns, in
// ownership order, each holding the current text of every published
// property of its class. Properties a file sets that the class does not
// know are kept and ignored. The windows themselves are the platform's: it
// follows property writes through a TPropertyObserver.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/controls/control_classes.h"
#include "dialogs/forms/form_tree.h"

namespace corvane::dialogs {

// A dialog file that names an unregistered class or gives a property a
// value it cannot hold.
class TDialogError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct TPropertySlot {
  const TPropertyInfo* info;
  std::string text;
};

struct TControl {
  const TControlClass* controlClass;
  std::size_t parent;  // index of the parent control; kNoParent when placed on the dialog
  std::vector<TPropertySlot> properties;
  std::vector<forms::TFormProperty> unknown;

  static constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

  const std::string& Name() const;
  TPropertySlot* Find(std::string_view property);
  const TPropertySlot* Find(std::string_view property) const;
};

class TPropertyObserver {
public:
  virtual ~TPropertyObserver() = default;
  // A write changed the property's text; the window shows it at once.
  virtual void PropertyWritten(const TControl& control, const TPropertySlot& property) = 0;
};

class TDialogModel {
public:
  explicit TDialogModel(const forms::TFormObject& root);

  const TControl& Dialog() const { return dialog_; }
  const std::vector<TControl>& Controls() const { return controls_; }

  // The first owned control of that name, without regard to case.
  const TControl* FindControl(std::string_view name) const;

  // Whether an owned control of that name has that top-level published property.
  bool HasProperty(std::string_view control, std::string_view property) const;

  // A top-level published property of an owned control as text; empty when
  // there is no such control or property.
  std::string ReadProperty(std::string_view control, std::string_view property) const;

  // Sets it from text; nothing happens when there is no such control or
  // property. Raises TPropertyError when the text does not fit the kind.
  void WriteProperty(std::string_view control, std::string_view property, std::string_view text);
  // The same for one of this model's controls or the dialog window itself.
  void WriteProperty(const TControl& control, std::string_view property, std::string_view text);
  // A value the user gave a control's window, taken into the model without
  // telling the observer, which already shows it.
  void TakeUserValue(const TControl& control, std::string_view property, std::string_view text);

  // The same for the dialog window itself, which rules cannot address: the
  // pool and the fill step set its Hint and Caption.
  void WriteDialogProperty(std::string_view property, std::string_view text);

  void SetObserver(TPropertyObserver* observer) { observer_ = observer; }

private:
  const TPropertySlot* Published(std::string_view control, std::string_view property) const;
  // The slot the text goes into, converted; nullptr when there is none.
  TPropertySlot* Convert(const TControl& control, std::string_view property, std::string_view text);
  void AddControls(const forms::TFormObject& object, std::size_t parent);

  TControl dialog_;
  std::vector<TControl> controls_;
  TPropertyObserver* observer_ = nullptr;
};

}  // namespace corvane::dialogs
