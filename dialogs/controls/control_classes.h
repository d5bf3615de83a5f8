// The control classes a dialog file may hold, each with its table of
// published properties: name, kind and default in the designer's text form.
// One descriptor per class; behaviour that differs by kind reads the tables,
// not the class name.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace corvane::dialogs {

enum class TPropertyKind {
  Integer,      // decimal, 32-bit signed
  Boolean,      // True or False
  Text,         // any text
  Enumeration,  // one identifier of `choices`
  Set,          // [a,b] of identifiers of `choices`
  Color,        // a cl... identifier or a decimal or $hex number
  Lines,        // a string list (Items, Lines): its lines joined by CR LF
  Picture,      // picture data; read as (TPicture) or (None), not written as text
  Identifier,   // any identifier: a charset, a control name, an event handler
};

struct TPropertyInfo {
  std::string_view name;  // a dotted name (Font.Name) is not a top-level property
  TPropertyKind kind;
  std::string_view defaultText;
  std::span<const std::string_view> choices = {};
};

// Groups of properties that several classes share.
using TPropertyGroup = std::span<const TPropertyInfo>;

struct TControlClass {
  std::string_view name;
  std::array<TPropertyGroup, 6> groups;
};

// The 36 classes a dialog file may hold.
std::span<const TControlClass> RegisteredControlClasses();

// The dialog window itself: the root object of every dialog file, whatever
// class name the file gives it.
const TControlClass& DialogFormClass();

// Without regard to case; nullptr for an unregistered class.
const TControlClass* FindControlClass(std::string_view name);

// Without regard to case, in table order; nullptr when the class has none.
const TPropertyInfo* FindProperty(const TControlClass& controlClass, std::string_view name);

}  // namespace corvane::dialogs
