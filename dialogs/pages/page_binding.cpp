/*
 * Binds the controls of a wizard page to installer variables named by each control's Hint. KindOf
 * finds a control's row in a class table saying how its text is translated, which click or change
 * handlers it gets, how a variable fills it and how its value is read back. Fill translates texts,
 * fills controls and opens folder controls at the destination, then replays tree and check-list
 * events so variables follow the fill; ControlEvent stores values and runs follow-up steps or a
 * button's role; Restore puts designed texts back and trims handlers. While TPause holds the flag,
 * ControlEvent stores nothing and runs no role.
 */
#include "dialogs/pages/page_binding.h"

#include <algorithm>
#include <exception>
#include <array>

#include "core/message_table.h"
#include "core/path_text.h"
#include "core/text_lines.h"
#include "dialogs/documents.h"
#include "dialogs/pages/page_controls.h"
#include "dialogs/pages/progress_display.h"

namespace corvane::dialogs {
namespace {

// Tags of clickable role controls, read by RunRole: Next, Back, Cancel, browse and a named result.
constexpr int kNextRole = 1;
constexpr int kBackRole = 2;
constexpr int kCancelRole = 3;
constexpr int kBrowseRole = 4;
constexpr int kNamedRole = 5;
// Tag 100 marks the controls MirrorRefresh rewrites from their variables; Tag 2 marks the edits
// BrowseResult fills.
constexpr int kMirrorTag = 100;
constexpr int kDestinationTag = 2;

// Values RunRole and ConfirmCancel put into record_.displayResult.
constexpr int kNextResult = 6;
constexpr int kBackResult = 7;
constexpr int kCancelResult = 2;
constexpr int kNamedResult = 8;

// Edits and mask edits left empty by the fill show these, by Tag.
constexpr std::array<std::string_view, 4> kEditDefaults = {"$STARTMENU$", "$TARGETDIR$", "$USER$", "$COMPANY$"};

enum class TTextRule {
  None,
  Record,                  // the designed text is recorded and given back
  Translate,               // recorded, and translated with a language
  TranslateAndSubstitute,  // recorded, translated, then substituted
};

// What a store handler does after storing.
enum class TAfter { Rules, Edit, Memo, Folder };

// Where a folder control keeps its folder.
struct TFolderControl {
  std::string_view property;  // empty: not a folder control
  bool folderPart = false;    // fills from the folder part of the value
  bool drive = false;         // holds only a drive letter
  bool opensAtDrive = false;  // with Tag 1, opens at the base's drive letter
  bool selectsFiles = false;  // selects an existing file by FileName
};

// The variable's value, already substituted (and normalised for kinds marked so), handed to a
// kind's fill function.
struct TFillInput {
  TDialogModel& dialog;
  const std::string& value;  // the variable's value, substituted
};

using TFill = void (*)(const TFillInput&, const TControl&);
using TReadValue = std::optional<std::string> (*)(TPageWindow&, const TControl&);

std::string Bool(bool value) { return value ? "True" : "False"; }

// A missing or unreadable ItemIndex counts as -1; any index outside Items, -1 included, means
// nothing is selected and gives no value, so ControlEvent stores nothing.
std::optional<std::string> SelectedItem(const TControl& control) {
  const int index = ParseDecimalInteger(PropertyText(control, "ItemIndex")).value_or(-1);
  const std::vector<std::string_view> items = SplitTextLineViews(PropertyText(control, "Items"));
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return std::nullopt;
  return std::string(items[static_cast<std::size_t>(index)]);
}

// Selects the first item equal to the value ignoring case; with no match ItemIndex stays as it
// was.
void SelectItem(const TFillInput& in, const TControl& control) {
  const std::vector<std::string_view> items = SplitTextLineViews(PropertyText(control, "Items"));
  const auto found =
      std::ranges::find_if(items, [&](std::string_view item) { return EqualIgnoringCase(item, in.value); });
  if (found != items.end()) in.dialog.WriteProperty(control, "ItemIndex", std::to_string(found - items.begin()));
}

void FillChecked(const TFillInput& in, const TControl& control) {
  in.dialog.WriteProperty(control, "Checked", Bool(IsTrue(in.value)));
}
void FillText(const TFillInput& in, const TControl& control) { in.dialog.WriteProperty(control, "Text", in.value); }
void FillPosition(const TFillInput& in, const TControl& control) {
  in.dialog.WriteProperty(control, "Position", std::to_string(ReadInteger(in.value)));
}
void FillLines(const TFillInput& in, const TControl& control) {
  // Lines decode from the variable's one-line encoding; ReadLines encodes them back.
  in.dialog.WriteProperty(control, "Lines", NewlineDecode(in.value));
}

std::optional<std::string> ReadText(TPageWindow&, const TControl& c) { return PropertyText(c, "Text"); }
std::optional<std::string> ReadChecked(TPageWindow&, const TControl& c) {
  return BooleanText(IsTrue(PropertyText(c, "Checked")));
}
std::optional<std::string> ReadItem(TPageWindow&, const TControl& c) { return SelectedItem(c); }
std::optional<std::string> ReadLines(TPageWindow&, const TControl& c) {
  return NewlineEncode(PropertyText(c, "Lines"));
}
std::optional<std::string> ReadPosition(TPageWindow&, const TControl& c) { return PropertyText(c, "Position"); }
// The text of the selected tree node, or no value when none is selected.
std::optional<std::string> ReadNode(TPageWindow& page, const TControl& c) {
  const TFeatureControls& tree = page.FeatureControls();
  const std::optional<std::size_t> selected = tree.SelectedTreeNode(c);
  if (!selected) return std::nullopt;
  return tree.TreeNodes(c).at(*selected).text;
}
std::optional<std::string> ReadFileName(TPageWindow&, const TControl& c) { return PropertyText(c, "FileName"); }
std::optional<std::string> ReadDirectory(TPageWindow&, const TControl& c) { return PropertyText(c, "Directory"); }
// Builds a root from the Drive property's first character, so "d" gives "d:\".
std::optional<std::string> ReadDrive(TPageWindow&, const TControl& c) {
  return PropertyText(c, "Drive").substr(0, 1) + ":\\";
}
std::optional<std::string> ReadPath(TPageWindow&, const TControl& c) { return PropertyText(c, "Path"); }
// An empty Path means no selection and gives no value.
std::optional<std::string> ReadSelectedPath(TPageWindow&, const TControl& c) {
  const std::string& path = PropertyText(c, "Path");
  return path.empty() ? std::nullopt : std::optional<std::string>(path);
}

std::string DriveRoot(std::string_view path) { return std::string(path.substr(0, 1)) + ":\\"; }

// A folder control goes to the folder when it exists.
void GoToFolder(TDialogModel& dialog, TFileSystem& files, const TControl& control, const TFolderControl& folder,
                std::string_view path) {
  // A drive control gets only the letter, and only when that drive's root exists.
  if (folder.drive) {
    if (!path.empty() && files.FolderExists(DriveRoot(path))) {
      dialog.WriteProperty(control, folder.property, path.substr(0, 1));
    }
    return;
  }
  // folderPart controls go to the folder holding the path, others to the path itself, and only
  // when it exists.
  const std::string target(folder.folderPart ? FolderPart(path) : path);
  if (!target.empty() && files.FolderExists(target)) dialog.WriteProperty(control, folder.property, target);
}

}  // namespace

// One row per control class; fields left out mean the kind has no such behaviour.
struct TPageBinding::TKind {
  std::string_view className;
  TTextRule textRule = TTextRule::None;
  std::string_view textProperty = {};
  bool role = false;  // Next, Back, Cancel, Browse and named results on click
  // handlers, handlersWhenBound and handlersKept are masks of kClick and kChange.
  std::uint8_t handlers = 0;
  std::uint8_t handlersWhenBound = 0;  // only when Hint names a variable
  std::uint8_t handlersKept = 0;       // stay attached after the restore
  std::string_view clickHandler = {};  // the phase text of its stores
  std::string_view changeHandler = {};
  TFill fill = nullptr;
  TReadValue read = nullptr;
  TAfter after = TAfter::Rules;
  TFolderControl folder = {};
  bool radio = false;         // a store writes every radio button's variable
  bool editDefaults = false;  // Tags 1 to 4 give an empty text a default
  bool normalised = false;    // the edit's texts are normalised
  bool readOnlyUnbound = false;
};

namespace {

constexpr std::uint8_t kClick = kClickHandler;
constexpr std::uint8_t kChange = kChangeHandler;
constexpr TTextRule kCaptionRule = TTextRule::TranslateAndSubstitute;

}  // namespace

// Returns the first row whose class IsClass matches, or nullptr for a control that is not bound at
// all; the table is built once.
const TPageBinding::TKind* TPageBinding::KindOf(const TControl& control) {
  static const TKind kKinds[] = {
      {.className = "TLabel",
       .textRule = kCaptionRule,
       .textProperty = "Caption",
       .role = true,
       .handlers = kClick,
       .clickHandler = "Label1Click"},
      {.className = "TGroupBox", .textRule = kCaptionRule, .textProperty = "Caption"},
      {.className = "TStaticText", .textRule = kCaptionRule, .textProperty = "Caption"},
      {.className = "TButton",
       .textRule = kCaptionRule,
       .textProperty = "Caption",
       .role = true,
       .handlers = kClick,
       .clickHandler = "Button1Click"},
      {.className = "TRzBmpButton",
       .textRule = kCaptionRule,
       .textProperty = "Caption",
       .role = true,
       .handlers = kClick,
       .clickHandler = "Button1Click"},
      {.className = "TSpeedButton",
       .textRule = kCaptionRule,
       .textProperty = "Caption",
       .role = true,
       .handlers = kClick,
       .clickHandler = "SpeedButton1Click"},
      {.className = "TBitBtn",
       .textRule = kCaptionRule,
       .textProperty = "Caption",
       .role = true,
       .handlers = kClick,
       .clickHandler = "BitBtn1Click"},
      {.className = "TImage", .role = true, .handlers = kClick, .clickHandler = "Image1Click"},
      {.className = "TShape", .role = true, .handlers = kClick, .clickHandler = "Shape1MouseUp"},
      {.className = "TRzCheckBox",
       .textRule = kCaptionRule,
       .textProperty = "Caption",
       .handlers = kClick,
       .clickHandler = "CheckBox1Click",
       .fill = FillChecked,
       .read = ReadChecked},
      {.className = "TRzRadioButton",
       .textRule = kCaptionRule,
       .textProperty = "Caption",
       .handlers = kClick,
       .clickHandler = "RadioButton1Click",
       .fill = FillChecked,
       .read = ReadChecked,
       .radio = true},
      {.className = "TListBox",
       .textRule = kCaptionRule,
       .textProperty = "Items",
       .handlers = kClick,
       .clickHandler = "ListBox1Click",
       .fill = SelectItem,
       .read = ReadItem},
      {.className = "TCheckListBox",
       .textRule = kCaptionRule,
       .textProperty = "Items",
       .handlers = kClick,
       .clickHandler = "CheckListBox1Click",
       .fill = SelectItem,
       .read = ReadItem},
      {.className = "TComboBox",
       .textRule = kCaptionRule,
       .textProperty = "Items",
       .handlers = kChange,
       .handlersWhenBound = kClick,
       .handlersKept = kClick,
       .clickHandler = "ComboBox1Click",
       .changeHandler = "ComboBox1Change",
       .fill = FillText,
       .read = ReadText},
      {.className = "TEdit",
       .textRule = TTextRule::Translate,
       .textProperty = "Text",
       .handlers = kChange,
       .changeHandler = "Edit1Change",
       .fill = FillText,
       .read = ReadText,
       .after = TAfter::Edit,
       .editDefaults = true,
       .normalised = true},
      {.className = "TMaskEdit",
       .textRule = TTextRule::Translate,
       .textProperty = "Text",
       .handlers = kChange,
       .changeHandler = "MaskEdit1Change",
       .fill = FillText,
       .read = ReadText,
       .after = TAfter::Edit,
       .editDefaults = true},
      {.className = "TMemo",
       .textRule = TTextRule::Record,
       .textProperty = "Lines",
       .handlersWhenBound = kChange,
       .changeHandler = "Memo1Change",
       .fill = FillLines,
       .read = ReadLines,
       .after = TAfter::Memo,
       .normalised = true,
       .readOnlyUnbound = true},
      {.className = "TRichEdit",
       .textRule = TTextRule::Record,
       .textProperty = "Lines",
       .handlersWhenBound = kChange,
       .changeHandler = "RichEdit1Change",
       .fill = FillLines,
       .read = ReadLines,
       .after = TAfter::Memo,
       .normalised = true,
       .readOnlyUnbound = true},
      {.className = "TTrackBar",
       .handlers = kChange,
       .changeHandler = "TrackBar1Change",
       .fill = FillPosition,
       .read = ReadPosition},
      {.className = "TTreeView", .handlers = kChange, .changeHandler = "TreeView1Change", .read = ReadNode},
      {.className = "TFileListBox",
       .handlers = kChange,
       .changeHandler = "FileListBox1Change",
       .read = ReadFileName,
       .after = TAfter::Folder,
       .folder = {.property = "Directory", .folderPart = true, .selectsFiles = true}},
      {.className = "TDirectoryListBox",
       .handlers = kChange,
       .changeHandler = "DirectoryListBox1Change",
       .read = ReadDirectory,
       .after = TAfter::Folder,
       .folder = {.property = "Directory"}},
      {.className = "TDriveComboBox",
       .handlers = kChange,
       .changeHandler = "DriveComboBox1Change",
       .read = ReadDrive,
       .after = TAfter::Folder,
       .folder = {.property = "Drive", .drive = true}},
      {.className = "TPTShellTree",
       .handlers = kChange,
       .changeHandler = "PTShellTree1Change",
       .read = ReadPath,
       .after = TAfter::Folder,
       .folder = {.property = "Path"}},
      {.className = "TPTShellList",
       .handlers = kChange,
       .changeHandler = "PTShellList1Change",
       .read = ReadSelectedPath,
       .after = TAfter::Folder,
       .folder = {.property = "Path", .folderPart = true}},
      {.className = "TPTShellCombo",
       .handlers = kChange,
       .changeHandler = "PTShellCombo1Change",
       .read = ReadPath,
       .after = TAfter::Folder,
       .folder = {.property = "Path", .opensAtDrive = true}},
  };
  for (const TKind& kind : kKinds) {
    if (IsClass(control, kind.className)) return &kind;
  }
  return nullptr;
}

// Sets the binding pause flag for its lifetime and puts back what was there.
class TPageBinding::TPause {
public:
  // Remembers the flag's earlier value, so a pause ending inside another leaves the outer one in
  // force.
  explicit TPause(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  TPause(const TPause&) = delete;
  TPause& operator=(const TPause&) = delete;
  ~TPause() { flag_ = previous_; }

private:
  bool& flag_;
  bool previous_;
};

// record_ is this page's entry in state.records, created on first use; handlers gets one mask per
// control so every IndexOf position is valid.
TPageBinding::TPageBinding(TRunContext& run, const TPageServices& services, TPagesState& state, TPageWindow& page)
    : run_(run),
      services_(services),
      state_(state),
      page_(page),
      dialog_(page.Model()),
      record_(state.records[&page]),
      variables_(run) {
  record_.handlers.resize(dialog_.Controls().size());
}

std::size_t TPageBinding::IndexOf(const TControl& control) const {
  // The control's position in Controls(), found by pointer difference; the control must be an
  // element of that vector.
  return static_cast<std::size_t>(&control - dialog_.Controls().data());
}

std::optional<std::string> TPageBinding::BoundValue(const TControl& control) const {
  // An empty Hint means unbound; an undefined variable also gives no value, and the control is
  // then not filled.
  const std::string& hint = PropertyText(control, "Hint");
  if (hint.empty()) return std::nullopt;
  return run_.Store().Find(hint);
}

void TPageBinding::Fill() {
  // Silent runs show no page, so nothing is filled.
  if (run_.Silent()) return;
  // Designed texts are recorded afresh on each fill; Restore looks them up by upper-case control
  // name.
  state_.designedTexts.clear();
  // Found once, from the substituted TARGETDIR, for every Tag 1 folder control.
  const TDestination destination = FindDestination(run_.Store().SubstituteNormalised("$TARGETDIR$"), services_.files);
  {
    // Paused while filling, so events raised by the fill's writes store nothing.
    const TPause pause(state_.bindingPaused);
    FillDialogCaption();
    for (const TControl& control : dialog_.Controls()) {
      FillControl(control, destination);
    }
    if (std::optional<TFeaturePage> features = Features()) features->Fill();
    RefreshSpaceTexts();
    page_.ApplyRules();
  }
  // Their variables, the focused component and the model follow what the
  // fill selected and ticked.
  for (const TControl& control : dialog_.Controls()) {
    if (IsClass(control, "TTreeView")) {
      ControlEvent(control, TControlEvent::Change);
    } else if (IsClass(control, "TCheckListBox")) {
      ControlEvent(control, TControlEvent::Click);
      // A check-list that drives features also reports a tick, so the feature model follows its
      // checks.
      if (TFeaturePage::IsFeatureControl(control)) ControlEvent(control, TControlEvent::Tick);
    }
  }
}

void TPageBinding::FillDialogCaption() {
  const TControl& form = dialog_.Dialog();
  // The form's Hint names the translation owner; the designed caption is recorded under the form's
  // name, translated, substituted, then given the brand suffix " - " plus the wizard message.
  const std::string owner = PropertyText(form, "Hint");
  const std::string& designed = PropertyText(form, "Caption");
  state_.designedTexts.emplace_back(UpperCase(form.Name()), designed);
  std::string caption = run_.Store().Substitute(run_.DialogTranslation(owner, owner, designed).value_or(designed));
  const std::string brand = " - " + run_.Engine().messages.Text(TMessage::Wizard);
  const std::size_t at = caption.find(brand);
  // The suffix is added only when missing, so it never appears twice; a NOBRAND of exactly "TRUE"
  // removes it instead.
  if (run_.Store().Find("NOBRAND").value_or("") != "TRUE") {
    if (at == std::string::npos) caption += brand;
  } else if (at != std::string::npos) {
    caption.erase(at, brand.size());
  }
  dialog_.WriteProperty(form, "Caption", caption);
}

// Records the designed text, then writes its translation for this owner and control name, or the
// designed text when there is none, substituted when asked.
void TPageBinding::ApplyTextRule(const TControl& control, std::string_view property, bool substitute) {
  const std::string designed = PropertyText(control, property);
  state_.designedTexts.emplace_back(UpperCase(control.Name()), designed);
  const std::string owner = PropertyText(dialog_.Dialog(), "Hint");
  std::string text = run_.DialogTranslation(owner, control.Name(), designed).value_or(designed);
  if (substitute) text = run_.Store().Substitute(text);
  dialog_.WriteProperty(control, property, text);
}

void TPageBinding::FillControl(const TControl& control, const TDestination& destination) {
  // Every control goes through the progress fill and the page content; only classes in the table
  // are bound.
  if (const TKind* kind = KindOf(control)) FillBoundControl(control, *kind, destination);
  FillProgressControl(dialog_, control, run_.Store());
  ShowPageContent(control);
}

// The HTML page and the Flash movie; each ignores what is not its control.
void TPageBinding::ShowPageContent(const TControl& control) {
  if (services_.htmlPages != nullptr) {
    if (THtmlViewer* viewer = page_.HtmlViewers().HtmlViewer(control)) {
      services_.htmlPages->LoadHtmlPage(dialog_, control, *viewer);
    }
  }
  if (services_.flashRegistrar != nullptr) {
    ShowFlashMovie(dialog_, control, services_.dialogFolder,
                   {services_.files, page_.FlashPlayers(), *services_.flashRegistrar, run_.Engine().messages,
                    services_.systemFolder});
  }
}

void TPageBinding::ReleasePageContent(const TControl& control) {
  if (services_.htmlPages != nullptr) {
    if (THtmlViewer* viewer = page_.HtmlViewers().HtmlViewer(control)) services_.htmlPages->ReleaseHtmlPage(*viewer);
  }
  if (services_.flashRegistrar != nullptr) ReleaseFlashMovie(control, page_.FlashPlayers());
}

void TPageBinding::FillBoundControl(const TControl& control, const TKind& kind, const TDestination& destination) {
  // Record kinds keep their designed text unchanged and only note it for Restore.
  if (kind.textRule == TTextRule::Record) {
    state_.designedTexts.emplace_back(UpperCase(control.Name()), PropertyText(control, kind.textProperty));
  } else if (kind.textRule != TTextRule::None) {
    ApplyTextRule(control, kind.textProperty, kind.textRule == TTextRule::TranslateAndSubstitute);
  }
  const bool bound = !PropertyText(control, "Hint").empty();
  // A TComboBox, for one, gets only kChange unbound and kChange plus kClick bound.
  record_.handlers[IndexOf(control)] = kind.handlers | (bound ? kind.handlersWhenBound : 0);
  // Memos are editable only when bound to a variable.
  if (kind.readOnlyUnbound) dialog_.WriteProperty(control, "ReadOnly", Bool(!bound));
  if (IsClass(control, "TRichEdit")) dialog_.WriteProperty(control, "ScrollBars", "ssBoth");
  if (IsClass(control, "TTreeView")) {
    dialog_.WriteProperty(control, "ReadOnly", "True");
    dialog_.WriteProperty(control, "Items", run_.Store().Substitute(PropertyText(control, "Items")));
  }
  if (dialog_.HasProperty(control.Name(), "HideSelection")) dialog_.WriteProperty(control, "HideSelection", "False");

  // Fill and folder only when the Hint names a defined variable.
  if (const std::optional<std::string> value = BoundValue(control)) {
    const std::string substituted =
        kind.normalised ? run_.Store().SubstituteNormalised(*value) : run_.Store().Substitute(*value);
    if (kind.fill != nullptr) kind.fill({dialog_, substituted}, control);
    if (!kind.folder.property.empty()) {
      GoToFolder(dialog_, services_.files, control, kind.folder, substituted);
    }
  }
  // Memo kinds then load a document from the dialog folder for the LANGUAGE variable.
  if (kind.after == TAfter::Memo) {
    LoadDocument(dialog_, control, services_.files, services_.dialogFolder, run_.Store().Find("LANGUAGE").value_or(""));
  }
  const int tag = TagOf(control);
  // An edit still empty with Tag 1 to 4 gets kEditDefaults[tag - 1] substituted; Tag 2, for one,
  // shows the substituted "$TARGETDIR$".
  if (kind.editDefaults && PropertyText(control, "Text").empty() && tag >= 1 && tag <= 4) {
    const std::string_view fallback = kEditDefaults[static_cast<std::size_t>(tag - 1)];
    dialog_.WriteProperty(
        control, "Text",
        kind.normalised ? run_.Store().SubstituteNormalised(fallback) : run_.Store().Substitute(fallback));
  }
  // Runs after GoToFolder, so when the destination's base exists it wins over the variable's
  // folder.
  if (!kind.folder.property.empty() && tag == 1) OpenAtDestination(control, destination);
}

void TPageBinding::OpenAtDestination(const TControl& control, const TDestination& destination) {
  // Nothing when there is no base or it no longer exists.
  if (destination.base.empty() || !services_.files.FolderExists(destination.base)) return;
  const TFolderControl& folder = KindOf(control)->folder;
  // Drive controls and opensAtDrive controls get the base's first letter, "C:\App\" giving "C".
  const bool letter = folder.drive || folder.opensAtDrive;
  dialog_.WriteProperty(control, folder.property, letter ? destination.base.substr(0, 1) : destination.base);
}

void TPageBinding::Restore() {
  if (run_.Silent()) return;
  // Records the window restored, releases HTML and Flash content, cuts each control's handlers to
  // its kept mask, and writes back the first designed text recorded under the control's upper-case
  // name.
  state_.restoredWindow = page_.Handle();
  const TPause pause(state_.bindingPaused);
  for (const TControl& control : dialog_.Controls()) {
    ReleasePageContent(control);
    const TKind* kind = KindOf(control);
    if (kind == nullptr) continue;
    // Role controls keep no handler, so their clicks do nothing after the restore; a TComboBox
    // keeps kClick.
    record_.handlers[IndexOf(control)] &= kind->handlersKept;
    if (kind->textRule != TTextRule::None) {
      const std::string upper = UpperCase(control.Name());
      const auto designed =
          std::ranges::find_if(state_.designedTexts, [&](const auto& entry) { return entry.first == upper; });
      if (designed != state_.designedTexts.end()) {
        dialog_.WriteProperty(control, kind->textProperty, designed->second);
      }
    }
    if (IsClass(control, "TTreeView")) dialog_.WriteProperty(control, "ReadOnly", "True");
  }
  RefreshSpaceTexts();
  page_.ApplyRules();
}

void TPageBinding::RecordDestination() {
  // Keeps the substituted TARGETDIR and its part below the deepest existing folder, which
  // BrowseResult later puts under a chosen folder; an undefined TARGETDIR gives an empty target.
  const std::optional<std::string> target = run_.Store().Find("TARGETDIR");
  record_.target = target ? run_.Store().SubstituteNormalised(*target) : "";
  record_.destinationRemainder = FindDestination(record_.target, services_.files).remainder;
}

void TPageBinding::ControlEvent(const TControl& control, TControlEvent event) {
  const TKind* kind = KindOf(control);
  if (kind == nullptr) return;
  // Windows report a new value as a change; kinds that store on click take it as their click.
  if (event == TControlEvent::Change && ((kind->handlers | kind->handlersWhenBound) & kChange) == 0) {
    // A TRzCheckBox, for one, has only kClick, so its change arrives as a click.
    event = TControlEvent::Click;
  }
  // A tick updates the features and the rules whatever the pause or the handler masks.
  if (event == TControlEvent::Tick) {
    if (std::optional<TFeaturePage> features = Features()) features->Ticked(control);
    page_.ApplyRules();
    return;
  }
  // A role click needs the kClick bit; it marks the display result pending even while paused, but
  // runs the role only when not paused.
  if (kind->role && event == TControlEvent::Click) {
    if ((record_.handlers[IndexOf(control)] & kClick) == 0) return;
    record_.displayResult = kDisplayPending;
    if (!state_.bindingPaused) RunRole(control);
    return;
  }
  const std::uint8_t handler = event == TControlEvent::Click ? kClick : kChange;
  // Other events need the matching bit and no pause.
  if (state_.bindingPaused || (record_.handlers[IndexOf(control)] & handler) == 0) return;
  const std::string_view phase = event == TControlEvent::Click ? kind->clickHandler : kind->changeHandler;
  const std::optional<std::string> value = kind->read != nullptr ? kind->read(page_, control) : std::nullopt;
  if (kind->read != nullptr && !value) return;  // no node, item or path selected: nothing happens
  // A radio store writes every radio button's own Checked state to its own variable, so unchecked
  // buttons store false; Store skips buttons without Hint.
  if (kind->radio) {
    for (const TControl& radio : dialog_.Controls()) {
      if (IsClass(radio, "TRzRadioButton")) Store(radio, phase, BooleanText(IsTrue(PropertyText(radio, "Checked"))));
    }
  } else if (value) {
    Store(control, phase, *value);
  }
  if (std::optional<TFeaturePage> features = Features()) {
    if (IsClass(control, "TTreeView")) features->TreeChanged(control);
    if (IsClass(control, "TCheckListBox")) features->CheckListClicked(control);
  }
  AfterStore(control, *kind);
}

void TPageBinding::PictureReleased(const TControl& tree, std::size_t node, TScreenPoint at) {
  if (std::optional<TFeaturePage> features = Features()) features->PictureReleased(tree, node, at);
  page_.ApplyRules();
}

void TPageBinding::Store(const TControl& control, std::string_view phase, std::string_view value) {
  const std::string& hint = PropertyText(control, "Hint");
  // Defined under the Hint's upper-case name, with the handler name as the phase.
  if (!hint.empty()) run_.Store().Define(run_.Store().UpperName(hint), value, phase);
}

void TPageBinding::AfterStore(const TControl& control, const TKind& kind) {
  switch (kind.after) {
    // Edits run the rules before AutoAdvance and return, passing over the final ApplyRules.
    case TAfter::Edit:
      RefreshSpaceTexts();
      MirrorRefresh();
      page_.ApplyRules();
      AutoAdvance(control);
      return;
    case TAfter::Memo:
      RefreshSpaceTexts();
      break;
    case TAfter::Folder:
      MirrorRefresh();
      // A Tag 1 folder control also sets the destination edits, a file list giving the folder of
      // its file.
      if (TagOf(control) == 1) {
        const std::string folder = kind.read(page_, control).value_or("");
        BrowseResult(std::string(kind.folder.selectsFiles ? FolderPart(folder) : folder));
      }
      break;
    case TAfter::Rules:
      break;
  }
  page_.ApplyRules();
}

void TPageBinding::AutoAdvance(const TControl& edit) {
  // When MaxLength is set and the text has exactly that length, focus moves to the top-level
  // control whose TabOrder is one more: MaxLength 4, TabOrder 2 and "ABCD" move it to TabOrder 3.
  const int most = ParseDecimalInteger(PropertyText(edit, "MaxLength")).value_or(0);
  if (most == 0 || PropertyText(edit, "Text").size() != static_cast<std::size_t>(most)) return;
  const int next = ParseDecimalInteger(PropertyText(edit, "TabOrder")).value_or(-1) + 1;
  for (const TControl& control : dialog_.Controls()) {
    // An unreadable TabOrder never equals next.
    if (control.parent == TControl::kNoParent && ParseDecimalInteger(PropertyText(control, "TabOrder")) == next) {
      try {
        page_.FocusControl(control);
      } catch (const std::exception&) {
        // a control that cannot take the focus keeps the user where he is
      }
      return;
    }
  }
}

void TPageBinding::MirrorRefresh() {
  // Rewrites each Tag 100 edit or folder control from its variable, substituted and normalised,
  // paused so events raised by the writes store nothing.
  const TPause pause(state_.bindingPaused);
  for (const TControl& control : dialog_.Controls()) {
    const TKind* kind = KindOf(control);
    if (kind == nullptr || TagOf(control) != kMirrorTag ||
        (kind->after != TAfter::Edit && kind->folder.property.empty())) {
      continue;
    }
    const std::string value = run_.Store().SubstituteNormalised(run_.Store().Get(PropertyText(control, "Hint")));
    if (kind->after == TAfter::Edit) {
      dialog_.WriteProperty(control, "Text", value);
    } else if (kind->folder.selectsFiles && services_.files.FileExists(value)) {
      dialog_.WriteProperty(control, kind->folder.property, FolderPart(value));
      dialog_.WriteProperty(control, "FileName", value);
    } else {
      // Otherwise the control goes to the value itself, folderPart dropped, when it exists.
      GoToFolder(dialog_, services_.files, control, {.property = kind->folder.property, .drive = kind->folder.drive},
                 value);
    }
  }
}

void TPageBinding::RunRole(const TControl& control) {
  // The Tag picks the role; any other Tag only reruns the rules.
  switch (TagOf(control)) {
    case kNextRole:
      record_.displayResult = kNextResult;
      break;
    case kBackRole:
      record_.displayResult = kBackResult;
      break;
    case kCancelRole:
      ConfirmCancel(control);
      break;
    case kBrowseRole:
      Browse(control);
      break;
    case kNamedRole:
      record_.displayResult = kNamedResult;
      record_.resultName = control.Name();
      break;
    default:
      break;
  }
  page_.ApplyRules();
}

void TPageBinding::ConfirmCancel(const TControl& control) {
  // Yes and No, with No the default.
  const TBoxStyle question{TBoxIcon::Question, TBoxButtons::YesNo, TBoxDefault::Second};
  const TBoxAnswer answer = run_.Host().messageBox.Show(page_.Handle(), run_.Caption(),
                                                        run_.Engine().messages.Text(TMessage::ConfirmCancel), question);
  // Only Yes cancels: the run's cancel flag is set, the button disabled and the page's result set
  // to cancel.
  if (answer != TBoxAnswer::Yes) return;
  run_.Engine().flags.cancel = true;
  dialog_.WriteProperty(control, "Enabled", "False");
  record_.displayResult = kCancelResult;
}

void TPageBinding::Browse(const TControl& control) {
  // TButton and TRzBmpButton browse the shell's folders, other roles the plain folder chooser; no
  // folder, or an empty shell answer, changes nothing.
  const bool shell = IsClass(control, "TButton") || IsClass(control, "TRzBmpButton");
  const std::optional<std::string> folder =
      shell ? services_.browser.BrowseShellFolder(page_.Handle()) : services_.browser.SelectFolder();
  if (folder && !(shell && folder->empty())) BrowseResult(*folder);
}

void TPageBinding::BrowseResult(const std::string& folder) {
  // With target "C:\A\B\C" and remainder "B\C", choosing "D:\X" gives "D:\X\B\C", while choosing
  // "C:\A" keeps the target; each Tag 2 edit gets the text and a change event, which stores it
  // when not paused.
  const std::string text = BrowsedDestination(record_.target, record_.destinationRemainder, folder);
  for (const TControl& control : dialog_.Controls()) {
    if (IsClass(control, "TEdit") && TagOf(control) == kDestinationTag) {
      dialog_.WriteProperty(control, "Text", text);
      ControlEvent(control, TControlEvent::Change);
    }
  }
  RefreshSpaceTexts();
  page_.ApplyRules();
}

void TPageBinding::RefreshSpaceTexts() {
  if (std::optional<TFeaturePage> features = Features()) features->RefreshSpaceTexts();
}

std::optional<TFeaturePage> TPageBinding::Features() {
  // No feature page without feature services; a new TFeaturePage is built on each call over the
  // page's controls and the shared record_.focusedComponent.
  if (services_.features == nullptr) return std::nullopt;
  return TFeaturePage(dialog_, page_.FeatureControls(),
                      {*services_.features, variables_, services_.files, run_.Engine().messages},
                      record_.focusedComponent);
}

}  // namespace corvane::dialogs
