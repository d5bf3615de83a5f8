/*
 * Tests TDialogModel built from parsed form text. The tests cover the control list and each
 * control's parent link, reading properties as text with defaults for unset ones, writing from
 * typed text with observer notifications, and the errors raised while building a model. Control
 * and property names are matched ignoring case throughout.
 */
#include "dialogs/controls/dialog_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/controls/property_text.h"
#include "dialogs/forms/form_text_parser.h"

namespace corvane::dialogs {
namespace {

// Wraps control lines in a form object named Dlg with a caption; each control line must end with a
// newline.
TDialogModel Model(const std::string& controls) {
  return TDialogModel(forms::ParseFormText("object Dlg: TWelcomeDlg\n  Caption = 'Welcome'\n" + controls + "end\n"));
}

// Agree sits inside Panel1. DesignInfo and Items.Data are not in the class tables, so they
// exercise the unknown list.
const char* const kControls =
    "  object Panel1: TPanel\n"
    "    object Agree: TRzCheckBox\n"
    "      Checked = True\n"
    "      Font.Style = [fsBold]\n"
    "      Tag = 7\n"
    "      DesignInfo = 1234\n"
    "    end\n"
    "  end\n"
    "  object Mode: TComboBox\n"
    "    Items.Strings = ('Typical' 'Custom')\n"
    "    Items.Data = {00}\n"
    "  end\n"
    "  object Logo: TImage\n"
    "    Picture.Data = {0A0B}\n"
    "  end\n"
    "  object Next: TButton\n"
    "    Caption = '&Next >'\n"
    "  end\n";

TEST(DialogModel, HoldsTheControlsInOwnershipOrderWithTheirProperties) {
  const TDialogModel dialog = Model(kControls);
  EXPECT_EQ(dialog.Dialog().Name(), "Dlg");
  EXPECT_EQ(dialog.Dialog().Find("Caption")->text, "Welcome");
  // The file does not set ClientWidth, so it reads as the form class default.
  EXPECT_EQ(dialog.Dialog().Find("ClientWidth")->text, "462");
  std::vector<std::string> names;
  for (const TControl& control : dialog.Controls())
    names.push_back(control.Name());
  // Controls are listed depth-first in file order, so the nested Agree follows its panel before
  // the top-level Mode.
  EXPECT_EQ(names, (std::vector<std::string>{"Panel1", "Agree", "Mode", "Logo", "Next"}));
  // parent is an index into Controls(): Agree's 0 is Panel1, and a top-level control has
  // kNoParent.
  EXPECT_EQ(dialog.Controls()[1].parent, 0u);
  EXPECT_EQ(dialog.Controls()[2].parent, TControl::kNoParent);

  const TControl& agree = *dialog.FindControl("AGREE");
  EXPECT_EQ(agree.controlClass->name, "TRzCheckBox");
  EXPECT_EQ(agree.Find("Font.Style")->text, "[fsBold]");
  // Properties the class does not list are kept in unknown, so the model still holds them.
  ASSERT_EQ(agree.unknown.size(), 1u);
  EXPECT_EQ(agree.unknown[0].name, "DesignInfo");
  // Items.Data is not a string list: kept, not taken for Items.
  EXPECT_EQ(dialog.FindControl("Mode")->unknown.at(0).name, "Items.Data");
}

struct TReadCase {
  const char* control;
  const char* property;
  const char* text;
};

// Unset properties read as their defaults (Enabled True, ItemIndex -1), and Items reads as CR LF
// lines. A picture reads as "(TPicture)", not its data. Dotted names, unknown properties, missing
// controls and the form itself all read as empty text.
TEST(DialogModel, ReadsTopLevelPropertiesAsText) {
  const TDialogModel dialog = Model(kControls);
  const TReadCase cases[] = {
      {"Agree", "Checked", "True"}, {"agree", "checked", "True"},      {"Agree", "Tag", "7"},
      {"Agree", "Enabled", "True"}, {"Agree", "Name", "Agree"},        {"Mode", "Items", "Typical\r\nCustom"},
      {"Mode", "ItemIndex", "-1"},  {"Logo", "Picture", "(TPicture)"}, {"Next", "Caption", "&Next >"},
      {"Next", "Glyph", ""},        {"Agree", "Font.Style", ""},       {"Agree", "Font", ""},
      {"Agree", "DesignInfo", ""},  {"Nobody", "Caption", ""},         {"Dlg", "Caption", ""},
  };
  for (const TReadCase& c : cases) {
    EXPECT_EQ(dialog.ReadProperty(c.control, c.property), c.text) << c.control << "." << c.property;
  }
}

class TRecordingObserver : public TPropertyObserver {
public:
  // Records "Control.Property=text" with the table's spelling of the name and the converted text.
  void PropertyWritten(const TControl& control, const TPropertySlot& property) override {
    writes.push_back(control.Name() + "." + std::string(property.info->name) + "=" + property.text);
  }
  std::vector<std::string> writes;
};

TEST(DialogModel, WritesPropertiesFromTextAndTellsTheObserver) {
  TDialogModel dialog = Model(kControls);
  TRecordingObserver observer;
  dialog.SetObserver(&observer);
  // Only the first five writes notify, converted ("false" and "0" both become "False"). Writes to
  // a missing control, a missing property or a dotted property neither notify nor throw.
  dialog.WriteProperty("agree", "CHECKED", "false");
  dialog.WriteProperty("Next", "Enabled", "0");
  dialog.WriteProperty("Next", "Caption", "Install");
  dialog.WriteProperty("Mode", "ItemIndex", "1");
  dialog.WriteProperty("Agree", "Alignment", "taLeftJustify");
  dialog.WriteProperty("Nobody", "Caption", "x");
  dialog.WriteProperty("Next", "NoSuchProperty", "x");
  dialog.WriteProperty("Agree", "Font.Style", "[]");
  EXPECT_EQ(observer.writes,
            (std::vector<std::string>{"Agree.Checked=False", "Next.Enabled=False", "Next.Caption=Install",
                                      "Mode.ItemIndex=1", "Agree.Alignment=taLeftJustify"}));
  EXPECT_EQ(dialog.ReadProperty("Agree", "Checked"), "False");
  // A rejected value throws and leaves the old value, as the Alignment read after it shows.
  EXPECT_THROW(dialog.WriteProperty("Agree", "Checked", "maybe"), TPropertyError);
  EXPECT_THROW(dialog.WriteProperty("Agree", "Alignment", "taMiddle"), TPropertyError);
  EXPECT_EQ(dialog.ReadProperty("Agree", "Alignment"), "taLeftJustify");
}

// Building fails with TDialogError for an unregistered class even when it is nested. A file value
// that does not convert gets a "Control.Property: " prefix on the conversion message.
TEST(DialogModel, AnUnregisteredClassOrAValueOfTheWrongTypeIsAnError) {
  try {
    Model("  object P: TPanel\n    object Grid: TStringGrid\n    end\n  end\n");
    ADD_FAILURE() << "built";
  } catch (const TDialogError& error) {
    EXPECT_STREQ(error.what(), "Class TStringGrid not found");
  }
  try {
    Model("  object Next: TButton\n    Enabled = 'yes'\n  end\n");
    ADD_FAILURE() << "built";
  } catch (const TDialogError& error) {
    EXPECT_STREQ(error.what(), "Next.Enabled: 'yes' is not a valid integer value");
  }
}

}  // namespace
}  // namespace corvane::dialogs
