/*
 * Holds, as compile-time tables, the published properties of each control class a dialog may hold
 * and of the dialog window, and looks classes and properties up by name. Property groups shared by
 * several classes are defined once, and each class lists up to six of them in order; a class's
 * full table is those groups joined in that order. kComponent opens every class, the dialog
 * window's included, so Name is always a class's first property, which the dialog model relies on
 * when it reads a control's name. All data is static and constexpr, so returned spans and pointers
 * stay valid for the life of the program.
 */
#include "dialogs/controls/control_classes.h"

#include "core/text_rules.h"

namespace corvane::dialogs {

namespace {

using K = TPropertyKind;
using Choices = std::span<const std::string_view>;

// Choice lists for Enumeration and Set properties, each reached through a span, so one list can
// serve several properties: kAlignments, for example, backs Alignment in the label, memo, check,
// panel, flash frame and static text groups.
constexpr std::string_view kAligns[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
constexpr std::string_view kAnchors[] = {"akLeft", "akTop", "akRight", "akBottom"};
constexpr std::string_view kAlignments[] = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr std::string_view kFontStyles[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
// Controls' BorderStyle lists only these two choices; the dialog window's BorderStyle uses the
// longer kFormBorderStyles below.
constexpr std::string_view kBorderStyles[] = {"bsNone", "bsSingle"};
constexpr std::string_view kFormBorderStyles[] = {"bsNone",   "bsSingle",     "bsSizeable",
                                                  "bsDialog", "bsToolWindow", "bsSizeToolWin"};
// Backs the Set property BorderIcons, whose default [biSystemMenu] names one of these entries.
constexpr std::string_view kBorderIcons[] = {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"};
constexpr std::string_view kPositions[] = {"poDesigned",        "poDefault",        "poDefaultPosOnly",
                                           "poDefaultSizeOnly", "poScreenCenter",   "poDesktopCenter",
                                           "poMainFormCenter",  "poOwnerFormCenter"};
constexpr std::string_view kScrollBars[] = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
constexpr std::string_view kCharCases[] = {"ecNormal", "ecUpperCase", "ecLowerCase"};
constexpr std::string_view kComboStyles[] = {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                                             "csOwnerDrawVariable"};
constexpr std::string_view kListStyles[] = {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"};
constexpr std::string_view kCheckStates[] = {"cbUnchecked", "cbChecked", "cbGrayed"};
constexpr std::string_view kLayouts[] = {"tlTop", "tlCenter", "tlBottom"};
constexpr std::string_view kGlyphLayouts[] = {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"};
constexpr std::string_view kBitBtnKinds[] = {"bkCustom", "bkOK",    "bkCancel", "bkHelp",   "bkYes", "bkNo",
                                             "bkClose",  "bkAbort", "bkRetry",  "bkIgnore", "bkAll"};
constexpr std::string_view kBevelCuts[] = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
// Shares the bs prefix with the border style lists, but choices are attached per property, so
// TBevel's Shape and a control's BorderStyle never draw on each other's list.
constexpr std::string_view kBevelShapes[] = {"bsBox",      "bsFrame",     "bsTopLine", "bsBottomLine",
                                             "bsLeftLine", "bsRightLine", "bsSpacer"};
constexpr std::string_view kBevelStyles[] = {"bsLowered", "bsRaised"};
constexpr std::string_view kShapes[] = {"stRectangle",   "stSquare",  "stRoundRect",
                                        "stRoundSquare", "stEllipse", "stCircle"};
constexpr std::string_view kStaticBorders[] = {"sbsNone", "sbsSingle", "sbsSunken"};
constexpr std::string_view kGaugeKinds[] = {"gkText", "gkHorizontalBar", "gkVerticalBar", "gkPie", "gkNeedle"};
// Each orientation list belongs to one class table (track bar, progress bar, up-down), so the
// three Orientation properties accept different identifiers.
constexpr std::string_view kTrackOrientations[] = {"trHorizontal", "trVertical"};
constexpr std::string_view kBarOrientations[] = {"pbHorizontal", "pbVertical"};
constexpr std::string_view kUpDownOrientations[] = {"udHorizontal", "udVertical"};
constexpr std::string_view kTickStyles[] = {"tsNone", "tsAuto", "tsManual"};
constexpr std::string_view kCommonAvis[] = {"aviNone",         "aviFindFolder",   "aviFindFile",
                                            "aviFindComputer", "aviCopyFiles",    "aviCopyFile",
                                            "aviRecycleFile",  "aviEmptyRecycle", "aviDeleteFile"};

// Every control and the dialog window.
constexpr TPropertyInfo kComponent[] = {
    {"Name", K::Text, ""},
    {"Tag", K::Integer, "0"},
    {"Hint", K::Text, ""},
    {"Left", K::Integer, "0"},
    {"Top", K::Integer, "0"},
    {"Width", K::Integer, "0"},
    {"Height", K::Integer, "0"},
    {"Enabled", K::Boolean, "True"},
    {"Visible", K::Boolean, "True"},
    {"ShowHint", K::Boolean, "False"},
    {"ParentShowHint", K::Boolean, "True"},
    {"HelpContext", K::Integer, "0"},
    {"Cursor", K::Identifier, "crDefault"},
    {"Align", K::Enumeration, "alNone", Choices(kAligns)},
    {"Anchors", K::Set, "[akLeft,akTop]", Choices(kAnchors)},
};

// Only ParentFont here is top-level; the Font.* entries are dotted, so a dialog file can set them,
// but the model's rule-facing reads and writes, which accept only top-level names, cannot reach
// them.
constexpr TPropertyInfo kFont[] = {
    {"ParentFont", K::Boolean, "True"},       {"Font.Charset", K::Identifier, "DEFAULT_CHARSET"},
    {"Font.Color", K::Color, "clWindowText"}, {"Font.Height", K::Integer, "-11"},
    {"Font.Name", K::Text, "MS Sans Serif"},  {"Font.Style", K::Set, "[]", Choices(kFontStyles)},
};

// Each class lists at most one of these two colour groups: face colour with ParentColor True, or
// window colour with ParentColor False. A class listing both would only ever find the first
// group's Color, because lookups stop at the first name that matches.
constexpr TPropertyInfo kFaceColor[] = {{"Color", K::Color, "clBtnFace"}, {"ParentColor", K::Boolean, "True"}};
constexpr TPropertyInfo kWindowColor[] = {{"Color", K::Color, "clWindow"}, {"ParentColor", K::Boolean, "False"}};

// Windowed controls the user can tab to.
constexpr TPropertyInfo kFocus[] = {{"TabOrder", K::Integer, "-1"},
                                    {"TabStop", K::Boolean, "True"},
                                    {"OnEnter", K::Identifier, ""},
                                    {"OnExit", K::Identifier, ""}};
// Used by TGroupBox, TPanel, TStaticText and TFlashFrame: the same TabOrder default as kFocus, but
// TabStop defaults to False and there is no OnEnter or OnExit.
constexpr TPropertyInfo kContainerFocus[] = {{"TabOrder", K::Integer, "-1"}, {"TabStop", K::Boolean, "False"}};

// Kept apart so a class whose own group already carries OnClick, as kLabel does, can leave it out;
// TLabel lists no kClick.
constexpr TPropertyInfo kClick[] = {{"OnClick", K::Identifier, ""}};

// FocusControl is an Identifier, so it holds another control's name as plain text; nothing in this
// table ties it to an existing control.
constexpr TPropertyInfo kLabel[] = {
    {"Caption", K::Text, ""},
    {"Alignment", K::Enumeration, "taLeftJustify", Choices(kAlignments)},
    {"AutoSize", K::Boolean, "True"},
    {"WordWrap", K::Boolean, "False"},
    {"Transparent", K::Boolean, "False"},
    {"Layout", K::Enumeration, "tlTop", Choices(kLayouts)},
    {"FocusControl", K::Identifier, ""},
    {"ShowAccelChar", K::Boolean, "True"},
    {"OnClick", K::Identifier, ""},
};

// Shared by TEdit and TMaskEdit, which adds only EditMask through kMaskEdit. PasswordChar is a
// Text property whose default is the two characters #0, exactly as written.
constexpr TPropertyInfo kEdit[] = {
    {"Text", K::Text, ""},
    {"MaxLength", K::Integer, "0"},
    {"ReadOnly", K::Boolean, "False"},
    {"PasswordChar", K::Text, "#0"},
    {"CharCase", K::Enumeration, "ecNormal", Choices(kCharCases)},
    {"AutoSelect", K::Boolean, "True"},
    {"AutoSize", K::Boolean, "True"},
    {"BorderStyle", K::Enumeration, "bsSingle", Choices(kBorderStyles)},
    {"OnChange", K::Identifier, ""},
};

// Listed after kEdit in TMaskEdit, so EditMask is that class's last property.
constexpr TPropertyInfo kMaskEdit[] = {{"EditMask", K::Text, ""}};

// Shared by TMemo and TRichEdit. Lines is the Lines kind, which files write as Lines.Strings; Text
// is a separate slot, and nothing in these tables links it to Lines.
constexpr TPropertyInfo kMemo[] = {
    {"Lines", K::Lines, ""},
    {"Text", K::Text, ""},
    {"MaxLength", K::Integer, "0"},
    {"ReadOnly", K::Boolean, "False"},
    {"ScrollBars", K::Enumeration, "ssNone", Choices(kScrollBars)},
    {"WordWrap", K::Boolean, "True"},
    {"Alignment", K::Enumeration, "taLeftJustify", Choices(kAlignments)},
    {"WantReturns", K::Boolean, "True"},
    {"WantTabs", K::Boolean, "False"},
    {"BorderStyle", K::Enumeration, "bsSingle", Choices(kBorderStyles)},
    {"OnChange", K::Identifier, ""},
};

// TRichEdit appends these after the whole memo group, so its table is kMemo's entries followed by
// PlainText and HideSelection.
constexpr TPropertyInfo kRichEdit[] = {{"PlainText", K::Boolean, "False"}, {"HideSelection", K::Boolean, "True"}};

// Shared by TButton, TBitBtn and TRzBmpButton. OnClick comes from kClick only in the classes that
// list it.
constexpr TPropertyInfo kButton[] = {
    {"Caption", K::Text, ""},
    {"Default", K::Boolean, "False"},
    {"Cancel", K::Boolean, "False"},
    {"ModalResult", K::Integer, "0"},
};

// Glyph is a Picture, which files write as Glyph.Data. This Layout uses the blGlyph choices,
// unlike kLabel's Layout, and no class lists both groups.
constexpr TPropertyInfo kGlyph[] = {
    {"Glyph", K::Picture, ""},      {"Layout", K::Enumeration, "blGlyphLeft", Choices(kGlyphLayouts)},
    {"Margin", K::Integer, "-1"},   {"Spacing", K::Integer, "4"},
    {"NumGlyphs", K::Integer, "1"},
};

// TBitBtn lists this after kButton and kGlyph, so Kind is its last property.
constexpr TPropertyInfo kBitBtn[] = {{"Kind", K::Enumeration, "bkCustom", Choices(kBitBtnKinds)}};

// TSpeedButton takes its Caption from here rather than from kButton, and it lists no focus group,
// so it has no TabOrder or TabStop.
constexpr TPropertyInfo kSpeedButton[] = {
    {"Caption", K::Text, ""},        {"Flat", K::Boolean, "False"},       {"Down", K::Boolean, "False"},
    {"GroupIndex", K::Integer, "0"}, {"AllowAllUp", K::Boolean, "False"}, {"Transparent", K::Boolean, "True"},
};

// Shared by TRzCheckBox and TRzRadioButton. Its Alignment defaults to taRightJustify, while the
// other Alignment defaults here are taLeftJustify or taCenter.
constexpr TPropertyInfo kCheck[] = {
    {"Caption", K::Text, ""},
    {"Checked", K::Boolean, "False"},
    {"Alignment", K::Enumeration, "taRightJustify", Choices(kAlignments)},
    {"WordWrap", K::Boolean, "False"},
};

// Only TRzCheckBox lists this group; the radio button has Checked but no State or AllowGrayed.
constexpr TPropertyInfo kCheckBoxState[] = {
    {"State", K::Enumeration, "cbUnchecked", Choices(kCheckStates)},
    {"AllowGrayed", K::Boolean, "False"},
};

// Shared by TListBox and TCheckListBox. Items is a Lines property that files write as
// Items.Strings, and ItemIndex starts at -1.
constexpr TPropertyInfo kList[] = {
    {"Items", K::Lines, ""},
    {"ItemIndex", K::Integer, "-1"},
    {"ItemHeight", K::Integer, "13"},
    {"Sorted", K::Boolean, "False"},
    {"Style", K::Enumeration, "lbStandard", Choices(kListStyles)},
    {"MultiSelect", K::Boolean, "False"},
    {"BorderStyle", K::Enumeration, "bsSingle", Choices(kBorderStyles)},
    {"Columns", K::Integer, "0"},
};

// Only TComboBox uses this group. It repeats Items, ItemIndex and ItemHeight instead of sharing
// kList, so each class gets each name once.
constexpr TPropertyInfo kCombo[] = {
    {"Items", K::Lines, ""},
    {"ItemIndex", K::Integer, "-1"},
    {"ItemHeight", K::Integer, "13"},
    {"Text", K::Text, ""},
    {"Sorted", K::Boolean, "False"},
    {"MaxLength", K::Integer, "0"},
    {"Style", K::Enumeration, "csDropDown", Choices(kComboStyles)},
    {"DropDownCount", K::Integer, "8"},
    {"OnChange", K::Identifier, ""},
};

// TGroupBox adds only Caption to the shared groups.
constexpr TPropertyInfo kGroupBox[] = {{"Caption", K::Text, ""}};

// Only TPanel uses this group. TFlashFrame repeats most of these entries in its own group, so a
// change here does not reach flash frames.
constexpr TPropertyInfo kPanel[] = {
    {"Caption", K::Text, ""},
    {"Alignment", K::Enumeration, "taCenter", Choices(kAlignments)},
    {"BevelInner", K::Enumeration, "bvNone", Choices(kBevelCuts)},
    {"BevelOuter", K::Enumeration, "bvRaised", Choices(kBevelCuts)},
    {"BevelWidth", K::Integer, "1"},
    {"BorderWidth", K::Integer, "0"},
    {"BorderStyle", K::Enumeration, "bsNone", Choices(kBorderStyles)},
};

// A panel without bevels that plays a movie.
constexpr TPropertyInfo kFlashFrame[] = {
    {"Caption", K::Text, ""},
    {"Alignment", K::Enumeration, "taCenter", Choices(kAlignments)},
    {"BevelInner", K::Enumeration, "bvNone", Choices(kBevelCuts)},
    {"BevelOuter", K::Enumeration, "bvNone", Choices(kBevelCuts)},
    {"BevelWidth", K::Integer, "1"},
    {"BorderWidth", K::Integer, "0"},
    {"AutoSize", K::Boolean, "False"},
    {"AutoRegisterFlash", K::Boolean, "True"},
    {"AutoScale", K::Boolean, "True"},
    {"Loop", K::Boolean, "False"},
};

// Used by TImage and TRzFormShape. Picture is written in files as Picture.Data, and the model
// reports it only as (None) or (TPicture).
constexpr TPropertyInfo kImage[] = {
    {"Picture", K::Picture, ""},      {"AutoSize", K::Boolean, "False"},    {"Center", K::Boolean, "False"},
    {"Stretch", K::Boolean, "False"}, {"Transparent", K::Boolean, "False"}, {"Proportional", K::Boolean, "False"},
};

// The Pen.* and Brush.* entries are dotted, so only a dialog file can set them. TShape lists no
// font or colour group, so Shape and OnMouseUp are its only top-level additions here.
constexpr TPropertyInfo kShape[] = {
    {"Shape", K::Enumeration, "stRectangle", Choices(kShapes)},
    {"Pen.Color", K::Color, "clBlack"},
    {"Pen.Width", K::Integer, "1"},
    {"Pen.Style", K::Identifier, "psSolid"},
    {"Brush.Color", K::Color, "clWhite"},
    {"Brush.Style", K::Identifier, "bsSolid"},
    {"OnMouseUp", K::Identifier, ""},
};

// This Shape uses kBevelShapes. It never meets kShape's Shape, because TBevel and TShape each list
// only their own group.
constexpr TPropertyInfo kBevel[] = {
    {"Shape", K::Enumeration, "bsBox", Choices(kBevelShapes)},
    {"Style", K::Enumeration, "bsLowered", Choices(kBevelStyles)},
};

// Listed with kContainerFocus and kClick. Its BorderStyle draws on the sbs list, not on
// kBorderStyles.
constexpr TPropertyInfo kStaticText[] = {
    {"Caption", K::Text, ""},
    {"Alignment", K::Enumeration, "taLeftJustify", Choices(kAlignments)},
    {"AutoSize", K::Boolean, "True"},
    {"BorderStyle", K::Enumeration, "sbsNone", Choices(kStaticBorders)},
    {"Transparent", K::Boolean, "True"},
    {"ShowAccelChar", K::Boolean, "True"},
    {"FocusControl", K::Identifier, ""},
};

// ForeColor and BackColor are Color properties of their own, beside the Color that kFaceColor
// gives TGauge.
constexpr TPropertyInfo kGauge[] = {
    {"Kind", K::Enumeration, "gkHorizontalBar", Choices(kGaugeKinds)},
    {"MinValue", K::Integer, "0"},
    {"MaxValue", K::Integer, "100"},
    {"Progress", K::Integer, "0"},
    {"ShowText", K::Boolean, "True"},
    {"ForeColor", K::Color, "clBlack"},
    {"BackColor", K::Color, "clWhite"},
    {"BorderStyle", K::Enumeration, "bsSingle", Choices(kBorderStyles)},
};

// TTrackBar lists no font or colour group, so its table is kComponent, kFocus and these entries.
constexpr TPropertyInfo kTrackBar[] = {
    {"Min", K::Integer, "0"},
    {"Max", K::Integer, "10"},
    {"Position", K::Integer, "0"},
    {"Frequency", K::Integer, "1"},
    {"LineSize", K::Integer, "1"},
    {"PageSize", K::Integer, "2"},
    {"Orientation", K::Enumeration, "trHorizontal", Choices(kTrackOrientations)},
    {"TickStyle", K::Enumeration, "tsAuto", Choices(kTickStyles)},
    {"OnChange", K::Identifier, ""},
};

// TProgressBar lists neither a focus nor a font group.
constexpr TPropertyInfo kProgressBar[] = {
    {"Min", K::Integer, "0"},        {"Max", K::Integer, "100"},
    {"Position", K::Integer, "0"},   {"Step", K::Integer, "10"},
    {"Smooth", K::Boolean, "False"}, {"Orientation", K::Enumeration, "pbHorizontal", Choices(kBarOrientations)},
};

// Associate is an Identifier holding a control name as text. Orientation defaults to udVertical,
// while the other two orientation defaults are horizontal.
constexpr TPropertyInfo kUpDown[] = {
    {"Min", K::Integer, "0"},          {"Max", K::Integer, "100"},
    {"Position", K::Integer, "0"},     {"Increment", K::Integer, "1"},
    {"Associate", K::Identifier, ""},  {"Wrap", K::Boolean, "False"},
    {"Thousands", K::Boolean, "True"}, {"Orientation", K::Enumeration, "udVertical", Choices(kUpDownOrientations)},
};

// TAnimate takes face colour but no font group.
constexpr TPropertyInfo kAnimate[] = {
    {"Active", K::Boolean, "False"}, {"CommonAVI", K::Enumeration, "aviNone", Choices(kCommonAvis)},
    {"FileName", K::Text, ""},       {"Repetitions", K::Integer, "0"},
    {"Center", K::Boolean, "True"},  {"Transparent", K::Boolean, "True"},
};

// Items is a Lines property here too, written in files as Items.Strings.
constexpr TPropertyInfo kTreeView[] = {
    {"Items", K::Lines, ""},
    {"ReadOnly", K::Boolean, "False"},
    {"ShowLines", K::Boolean, "True"},
    {"ShowRoot", K::Boolean, "True"},
    {"ShowButtons", K::Boolean, "True"},
    {"HideSelection", K::Boolean, "True"},
    {"Indent", K::Integer, "19"},
    {"BorderStyle", K::Enumeration, "bsSingle", Choices(kBorderStyles)},
    {"OnChange", K::Identifier, ""},
};

// All seven entries go to each of the four file classes, so TDriveComboBox, for example, also
// carries Mask and Filter.
constexpr TPropertyInfo kFileControl[] = {
    {"Directory", K::Text, ""},      {"FileName", K::Text, ""}, {"Mask", K::Text, "*.*"},
    {"Drive", K::Text, "C"},         {"Filter", K::Text, ""},   {"ItemHeight", K::Integer, "16"},
    {"OnChange", K::Identifier, ""},
};

// Shared by TPTShellTree, TPTShellList and TPTShellCombo alike.
constexpr TPropertyInfo kShellControl[] = {
    {"Path", K::Text, ""},
    {"HideSelection", K::Boolean, "True"},
    {"BorderStyle", K::Enumeration, "bsSingle", Choices(kBorderStyles)},
    {"OnChange", K::Identifier, ""},
};

// THTMLViewer lists no kFont, so these two are its only font-related entries.
constexpr TPropertyInfo kBrowser[] = {{"DefFontName", K::Text, "Times New Roman"}, {"DefFontSize", K::Integer, "12"}};

// Used only by kDialogForm. Together with kComponent the window has both Width and Height and
// ClientWidth and ClientHeight, each with its own default.
constexpr TPropertyInfo kForm[] = {
    {"Caption", K::Text, ""},
    {"ClientWidth", K::Integer, "462"},
    {"ClientHeight", K::Integer, "181"},
    {"BorderStyle", K::Enumeration, "bsDialog", Choices(kFormBorderStyles)},
    {"BorderIcons", K::Set, "[biSystemMenu]", Choices(kBorderIcons)},
    {"Position", K::Enumeration, "poScreenCenter", Choices(kPositions)},
    {"PixelsPerInch", K::Integer, "96"},
    {"TextHeight", K::Integer, "13"},
    {"Scaled", K::Boolean, "True"},
    {"AutoScroll", K::Boolean, "True"},
    {"KeyPreview", K::Boolean, "False"},
    {"OldCreateOrder", K::Boolean, "False"},
    {"ActiveControl", K::Identifier, ""},
    {"OnCreate", K::Identifier, ""},
    {"OnShow", K::Identifier, ""},
    {"OnCloseQuery", K::Identifier, ""},
    {"OnDestroy", K::Identifier, ""},
};

// FindControlClass returns the first case-insensitive match, so class names here must differ even
// ignoring case. A class that lists fewer than six groups leaves the rest as empty spans, which
// lookups and slot building pass over; a seventh group would not compile.
constexpr TControlClass kClasses[] = {
    {"TLabel", {kComponent, kFont, kFaceColor, kLabel}},
    {"TEdit", {kComponent, kFont, kWindowColor, kFocus, kEdit}},
    {"TMemo", {kComponent, kFont, kWindowColor, kFocus, kMemo}},
    {"TButton", {kComponent, kFont, kFocus, kButton, kClick}},
    {"TRzCheckBox", {kComponent, kFont, kFaceColor, kFocus, kCheck, kCheckBoxState}},
    {"TRzRadioButton", {kComponent, kFont, kFaceColor, kFocus, kCheck, kClick}},
    {"TListBox", {kComponent, kFont, kWindowColor, kFocus, kList, kClick}},
    {"TComboBox", {kComponent, kFont, kWindowColor, kFocus, kCombo, kClick}},
    {"TGroupBox", {kComponent, kFont, kFaceColor, kContainerFocus, kGroupBox, kClick}},
    {"TPanel", {kComponent, kFont, kFaceColor, kContainerFocus, kPanel, kClick}},
    {"TBitBtn", {kComponent, kFont, kFocus, kButton, kGlyph, kBitBtn}},
    {"TSpeedButton", {kComponent, kFont, kSpeedButton, kGlyph, kClick}},
    {"TMaskEdit", {kComponent, kFont, kWindowColor, kFocus, kEdit, kMaskEdit}},
    {"TImage", {kComponent, kImage, kClick}},
    {"TShape", {kComponent, kShape}},
    {"TBevel", {kComponent, kBevel}},
    {"TStaticText", {kComponent, kFont, kFaceColor, kContainerFocus, kStaticText, kClick}},
    {"TGauge", {kComponent, kFont, kFaceColor, kGauge}},
    {"TRichEdit", {kComponent, kFont, kWindowColor, kFocus, kMemo, kRichEdit}},
    {"TTrackBar", {kComponent, kFocus, kTrackBar}},
    {"TProgressBar", {kComponent, kProgressBar}},
    {"TUpDown", {kComponent, kFocus, kUpDown}},
    {"TAnimate", {kComponent, kFaceColor, kAnimate}},
    {"TCheckListBox", {kComponent, kFont, kWindowColor, kFocus, kList, kClick}},
    {"TTreeView", {kComponent, kFont, kWindowColor, kFocus, kTreeView}},
    {"THTMLViewer", {kComponent, kFocus, kBrowser}},
    {"TFileListBox", {kComponent, kFont, kWindowColor, kFocus, kFileControl, kClick}},
    {"TDirectoryListBox", {kComponent, kFont, kWindowColor, kFocus, kFileControl, kClick}},
    {"TDriveComboBox", {kComponent, kFont, kWindowColor, kFocus, kFileControl}},
    {"TFilterComboBox", {kComponent, kFont, kWindowColor, kFocus, kFileControl}},
    {"TPTShellTree", {kComponent, kFont, kWindowColor, kFocus, kShellControl}},
    {"TPTShellList", {kComponent, kFont, kWindowColor, kFocus, kShellControl}},
    {"TPTShellCombo", {kComponent, kFont, kWindowColor, kFocus, kShellControl}},
    {"TFlashFrame", {kComponent, kFont, kFaceColor, kContainerFocus, kFlashFrame}},
    {"TRzFormShape", {kComponent, kImage}},
    {"TRzBmpButton", {kComponent, kFont, kFocus, kButton, kGlyph, kClick}},
};

// Kept out of kClasses, so FindControlClass never returns it and a child object that names this
// class is not found.
constexpr TControlClass kDialogForm = {"TPoolTemplate", {kComponent, kFont, kFaceColor, kForm}};

}  // namespace

// The whole table, in the order listed above.
std::span<const TControlClass> RegisteredControlClasses() { return kClasses; }

const TControlClass& DialogFormClass() { return kDialogForm; }

// A linear scan over kClasses; for example, "tedit" finds TEdit, and "TPoolTemplate" gives
// nullptr.
const TControlClass* FindControlClass(std::string_view name) {
  for (const TControlClass& controlClass : kClasses) {
    if (EqualIgnoringCase(controlClass.name, name)) return &controlClass;
  }
  return nullptr;
}

// Walks the groups in the order the class lists them, then each group's entries. For TEdit,
// "color" finds kWindowColor's entry with default clWindow. Dotted names such as "Font.Name" match
// only as whole strings.
const TPropertyInfo* FindProperty(const TControlClass& controlClass, std::string_view name) {
  for (TPropertyGroup group : controlClass.groups) {
    for (const TPropertyInfo& property : group) {
      if (EqualIgnoringCase(property.name, name)) return &property;
    }
  }
  return nullptr;
}

}  // namespace corvane::dialogs
