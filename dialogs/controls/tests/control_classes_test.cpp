/*
 * Checks the control class tables: the exact set of registered class names, case-insensitive
 * lookup of classes and properties, and the consistency of each table's property list and
 * defaults. It also checks that the classes a dialog's rules and bindings rely on carry the
 * properties they read or write, and that the common properties appear on every registered class.
 * The dialog form's own class goes through the same consistency checks as the registered ones.
 */
#include "dialogs/controls/control_classes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dialogs/controls/property_text.h"

namespace corvane::dialogs {
namespace {

// The names are compared as a set, so registration order is not checked, only which 36 names are
// present.
TEST(ControlClasses, TheThirtySixRegisteredClasses) {
  std::set<std::string> names;
  for (const TControlClass& controlClass : RegisteredControlClasses())
    names.emplace(controlClass.name);
  EXPECT_EQ(names, (std::set<std::string>{"TLabel",         "TEdit",           "TMemo",        "TButton",
                                          "TRzCheckBox",    "TRzRadioButton",  "TListBox",     "TComboBox",
                                          "TGroupBox",      "TPanel",          "TBitBtn",      "TSpeedButton",
                                          "TMaskEdit",      "TImage",          "TShape",       "TBevel",
                                          "TStaticText",    "TGauge",          "TRichEdit",    "TTrackBar",
                                          "TProgressBar",   "TUpDown",         "TAnimate",     "TCheckListBox",
                                          "TTreeView",      "THTMLViewer",     "TFileListBox", "TDirectoryListBox",
                                          "TDriveComboBox", "TFilterComboBox", "TPTShellTree", "TPTShellList",
                                          "TPTShellCombo",  "TFlashFrame",     "TRzFormShape", "TRzBmpButton"}));
  // Class lookup ignores case and returns the same table entry; an unregistered name gives
  // nullptr.
  EXPECT_EQ(FindControlClass("trzcheckbox"), FindControlClass("TRzCheckBox"));
  EXPECT_EQ(FindControlClass("TCheckBox"), nullptr);
  EXPECT_EQ(FindControlClass("TPoolTemplate"), nullptr);
}

// Every default is a value its property accepts, spelled as it shows it, and
// no class lists a property twice.
TEST(ControlClasses, TablesAreConsistent) {
  // DialogFormClass is added so the form's own table meets the same rules as the controls'.
  std::vector<const TControlClass*> classes = {&DialogFormClass()};
  for (const TControlClass& controlClass : RegisteredControlClasses())
    classes.push_back(&controlClass);
  for (const TControlClass* controlClass : classes) {
    SCOPED_TRACE(std::string(controlClass->name));
    std::set<std::string> seen;
    bool first = true;
    // first spans all groups, so Name must be the very first property of the first group and must
    // appear nowhere later.
    for (TPropertyGroup group : controlClass->groups) {
      for (const TPropertyInfo& property : group) {
        EXPECT_TRUE(seen.emplace(property.name).second) << property.name;
        EXPECT_EQ(first, property.name == "Name");
        first = false;
        // Picture is skipped because ConvertPropertyText throws for every picture text.
        if (property.kind != TPropertyKind::Picture) {
          // A default must convert to itself: a default written "true" would fail, since
          // conversion spells it "True".
          EXPECT_EQ(ConvertPropertyText(property, property.defaultText), property.defaultText) << property.name;
        }
      }
    }
  }
}

// One row: a property name and the classes that must list it.
struct TExpected {
  const char* property;
  std::vector<const char*> classes;
};

// The properties a dialog's rules and bindings rely on.
TEST(ControlClasses, CarryTheBoundAndRuleProperties) {
  const std::vector<TExpected> expected = {
      {"Caption",
       {"TLabel", "TButton", "TRzCheckBox", "TRzRadioButton", "TGroupBox", "TPanel", "TBitBtn", "TSpeedButton",
        "TStaticText", "TRzBmpButton", "TFlashFrame"}},
      {"Text", {"TEdit", "TMaskEdit", "TMemo", "TRichEdit", "TComboBox"}},
      {"Items", {"TListBox", "TComboBox", "TCheckListBox", "TTreeView"}},
      {"Lines", {"TMemo", "TRichEdit"}},
      {"Checked", {"TRzCheckBox", "TRzRadioButton"}},
      {"ItemIndex", {"TListBox", "TComboBox", "TCheckListBox"}},
      {"MaxLength", {"TEdit", "TMaskEdit", "TMemo", "TRichEdit", "TComboBox"}},
      {"Position", {"TTrackBar", "TProgressBar", "TUpDown"}},
      {"Picture", {"TImage", "TRzFormShape"}},
      {"Glyph", {"TBitBtn", "TSpeedButton", "TRzBmpButton"}},
      {"AutoSize", {"TLabel", "TEdit", "TImage", "TStaticText", "TFlashFrame"}},
      {"TabOrder", {"TEdit", "TButton", "TListBox", "TPanel", "TTreeView", "TPTShellTree"}},
  };
  for (const TExpected& row : expected) {
    for (const char* name : row.classes) {
      // The lookup is dereferenced unchecked, so every class named here must be registered; the
      // first test covers all of them.
      EXPECT_NE(FindProperty(*FindControlClass(name), row.property), nullptr) << name << "." << row.property;
    }
  }
  for (const TControlClass& controlClass : RegisteredControlClasses()) {
    // These properties must be on every registered class, whatever its kind.
    for (const char* property : {"Name", "Tag", "Hint", "Enabled", "Visible", "Left", "Top", "Width", "Height"}) {
      EXPECT_NE(FindProperty(controlClass, property), nullptr) << controlClass.name << "." << property;
    }
  }
  EXPECT_EQ(FindProperty(*FindControlClass("TLabel"), "Checked"), nullptr);
  // Property lookup ignores case too. The form's client width defaults to 462, which the model
  // test reads back for a form that does not set it.
  EXPECT_EQ(FindProperty(DialogFormClass(), "clientwidth")->defaultText, "462");
}

}  // namespace
}  // namespace corvane::dialogs
