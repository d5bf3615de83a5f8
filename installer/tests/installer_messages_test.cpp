/*
 * Checks the installer message layer from the parser outward. ParseProgressRecord turns a progress
 * text into four numbers, and ApplyProgressRecord moves a THandlerProgress bar by them.
 * ActionDescription trims the text of an action message, and MessageKindRuleOf maps a message type
 * to how it is shown or answered. The TInstallerMessageHandler tests then drive all of these
 * through Handle. They use a box implementation that records each call, a shared lastMessage
 * string and, for progress, a TProgressReporter tied to a TProgressState and a cancel flag.
 */
#include "installer/installer_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/message_table.h"

namespace corvane {
namespace {

using enum TInstallerMessageKind;

// Builds a message type as the handler receives it: the kind's value ORed with style bits. For
// example, Type(Error, 0x4) reaches the box with style 0x4 | kBoxIconStop, while MessageKindRuleOf
// still reports the kind as Error.
constexpr std::uint32_t Type(TInstallerMessageKind kind, std::uint32_t style = 0) {
  return static_cast<std::uint32_t>(kind) | style;
}

TEST(ProgressRecord, FieldsParsedAndMalformedRecordsReadAsZero) {
  struct TCase {
    const char* text;
    TProgressRecord expected;
  };
  // Each text holds up to four "n: value" fields. A field that is not a 32-bit signed number
  // zeroes the whole record, while a missing later field only leaves its own slot at 0.
  // -2147483648 is the lowest value still accepted, and 2147483648 is rejected.
  const TCase cases[] = {
      {"1: 0 2: 1000 3: 0 4: 1 ", {0, 1000, 0, 1}},
      {"1: 2 2: 250 ", {2, 250, 0, 0}},
      {"1: 2 2: 250", {2, 250, 0, 0}},  // the last field runs to the end
      {"1: 3 2: -50 ", {3, -50, 0, 0}},
      {"1: 1", {1, 0, 0, 0}},                 // a missing ":" leaves the rest 0
      {"1: 2 2: x 3: 1 ", {0, 0, 0, 0}},      // one bad field zeroes them all
      {"1: 2 2: 2147483648 ", {0, 0, 0, 0}},  // beyond 32 bits
      {"1: 2 2: -2147483648 ", {2, -2147483648LL, 0, 0}},
      {"1:", {0, 0, 0, 0}},
      {"", {0, 0, 0, 0}},
      {"no fields at all", {0, 0, 0, 0}},
  };
  // Streaming the text names the failing case in the test output.
  for (const TCase& c : cases)
    EXPECT_EQ(ParseProgressRecord(c.text), c.expected) << c.text;
}

TEST(ProgressRecord, RecordTypesMoveTheBar) {
  THandlerProgress bar;
  // A type 0 record sets the total and a type 2 record moves the position, so a total of 1000 and
  // a move of 250 leave the bar at 250 of 0..1000.
  ApplyProgressRecord(bar, {0, 1000, 0, 0});
  ApplyProgressRecord(bar, {2, 250, 0, 0});
  EXPECT_EQ(bar.minimum, 0);
  EXPECT_EQ(bar.maximum, 1000);
  EXPECT_EQ(bar.position, 250);

  ApplyProgressRecord(bar, {0, 0, 1, 0});  // backward; field 2 of 0 keeps the maximum
  ApplyProgressRecord(bar, {2, 100, 0, 0});
  EXPECT_EQ(bar.maximum, 1000);
  // One move of 100 takes the position from 250 to -100. So the type 0 record restarted the count
  // at zero, and the backward direction subtracts the 100.
  EXPECT_EQ(bar.position, -100);

  ApplyProgressRecord(bar, {3, -50, 0, 0});
  // A type 3 record with -50 takes the total from 1000 to 1050, so a negative field still grows
  // it.
  EXPECT_EQ(bar.maximum, 1050);
  ApplyProgressRecord(bar, {0, -400, 7, 0});  // a negative total is negated; other f3 keeps the direction
  EXPECT_EQ(bar.maximum, 400);
  EXPECT_EQ(bar.direction, -1);
  ApplyProgressRecord(bar, {1, 25, 1, 0});
  // With field 3 set to 1, a type 1 record keeps 25 as the step; with field 3 at 0, the step goes
  // back to 0.
  EXPECT_EQ(bar.step, 25);
  ApplyProgressRecord(bar, {1, 25, 0, 0});
  EXPECT_EQ(bar.step, 0);
  // An unknown record type 9 must leave every field as it was, which the whole-struct comparison
  // checks.
  const THandlerProgress before = bar;
  ApplyProgressRecord(bar, {9, 5, 5, 5});
  EXPECT_EQ(bar, before);
}

TEST(ActionDescription, TimeStampAndActionNameRemoved) {
  EXPECT_EQ(ActionDescription("14:02:11: InstallFiles. Copying new files"), "Copying new files");
  EXPECT_EQ(ActionDescription("Action without period"), "ction without period");
  // With nothing after the period the description is empty, as it is for empty input.
  EXPECT_EQ(ActionDescription("ends."), "");
  EXPECT_EQ(ActionDescription(""), "");
}

TEST(MessageKinds, TableOfPrefixesIconsAndSilentAnswers) {
  struct TCase {
    TInstallerMessageKind kind;
    bool shown;
    std::optional<TMessage> prefix;
    unsigned icon;
    int answer;
    bool remembered;
  };
  // Per kind: whether a box is shown, the message put before the text, the icon, the answer given
  // when no box is shown, and whether the text is kept as the last message.
  const TCase cases[] = {
      {FatalExit, true, TMessage::FatalError, kBoxIconStop, 0, true},
      {Error, true, TMessage::Error, kBoxIconStop, 1, true},
      {Warning, true, TMessage::Warning, kBoxIconExclamation, 1, false},
      {User, true, std::nullopt, kBoxIconQuestion, 1, false},
      {Info, false, std::nullopt, 0, 1, false},
      {ResolveSource, false, std::nullopt, 0, 0, false},
      {OutOfDiskSpace, true, TMessage::OutOfDiskSpace, kBoxIconStop, 1, false},
      {ActionStart, false, std::nullopt, 0, 1, false},
      {ActionData, false, std::nullopt, 0, 1, false},
      {Progress, false, std::nullopt, 0, 1, false},
      {CommonData, false, std::nullopt, 0, 1, false},
      {Initialize, false, std::nullopt, 0, 1, false},
      {Terminate, false, std::nullopt, 0, 1, false},
      {ShowDialog, false, std::nullopt, 0, 1, false},
      {FilesInUse, false, std::nullopt, 0, 0, false},
  };
  for (const TCase& c : cases) {
    // The 0x21 style bits are set so that the rule must find the kind while ignoring them.
    const TMessageKindRule rule = MessageKindRuleOf(Type(c.kind, 0x21));
    EXPECT_EQ(rule.kind, c.kind);
    EXPECT_EQ(rule.shown, c.shown);
    EXPECT_EQ(rule.prefixMessage, c.prefix);
    EXPECT_EQ(rule.icon, c.icon);
    EXPECT_EQ(rule.answer, c.answer);
    EXPECT_EQ(rule.remembered, c.remembered);
    // Of all the kinds, only Error asks for the neutral language.
    EXPECT_EQ(rule.neutralLanguage, c.kind == Error);
  }
  // A type that matches no known kind is answered with 0.
  EXPECT_EQ(MessageKindRuleOf(0x3F000000).answer, 0);
}

struct TShownBox {
  TWindowHandle owner;
  std::string caption;
  std::string text;
  unsigned style;
  bool neutral;
};

// Records every Show call and replies with answer, so tests see what the handler hands the box and
// that Handle returns the box's result unchanged.
class TRecordingBoxes : public TInstallerMessageBoxes {
public:
  int Show(TWindowHandle owner, const std::string& caption, const std::string& text, unsigned style,
           bool neutralLanguage) override {
    shown.push_back({owner, caption, text, style, neutralLanguage});
    return answer;
  }
  std::vector<TShownBox> shown;
  int answer = 6;
};

class MessageHandler : public testing::Test {
protected:
  TInstallerMessageHandler Handler(bool silent, TProgressReporter* reporter) {
    // Owner 77, caption "My Product" and the silent flag make up the options; lastMessage is
    // shared so tests can read what the handler remembered.
    return TInstallerMessageHandler(bar, boxes, messages, {77, "My Product", silent}, reporter, lastMessage);
  }

  THandlerProgress bar;
  TRecordingBoxes boxes;
  TMessageTable messages;
  std::string lastMessage;
  TProgressState state;
  std::atomic<bool> cancel = false;
};

TEST_F(MessageHandler, ShownMessagesCarryPrefixIconStyleAndTheButtonPressed) {
  TInstallerMessageHandler handler = Handler(false, nullptr);
  EXPECT_EQ(handler.Handle(Type(Error, 0x4), "Disk is full."), 6);
  EXPECT_EQ(handler.Handle(Type(User, 0x3), "Continue?"), 6);
  EXPECT_EQ(handler.Handle(Type(Warning), "Careful"), 6);
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[0].owner, 77u);
  EXPECT_EQ(boxes.shown[0].caption, "My Product");
  // A prefixed message is the prefix text, two carriage returns, then the message itself.
  EXPECT_EQ(boxes.shown[0].text, "Error\r\rDisk is full.");
  // The caller's style bits 0x4 are kept and the kind's icon is ORed in.
  EXPECT_EQ(boxes.shown[0].style, 0x4u | kBoxIconStop);
  EXPECT_TRUE(boxes.shown[0].neutral);
  EXPECT_EQ(boxes.shown[1].text, "Continue?");
  EXPECT_EQ(boxes.shown[1].style, 0x3u | kBoxIconQuestion);
  EXPECT_FALSE(boxes.shown[1].neutral);
  EXPECT_EQ(boxes.shown[2].text, "Warning\r\rCareful");
  // The Warning came later but is not remembered, so the Error's text stays.
  EXPECT_EQ(lastMessage, "Disk is full.");
  // Never shown, whatever the mode.
  EXPECT_EQ(handler.Handle(Type(Info), "info"), 1);
  EXPECT_EQ(handler.Handle(Type(ResolveSource), ""), 0);
  EXPECT_EQ(boxes.shown.size(), 3u);
}

TEST_F(MessageHandler, SilentRunsAnswerWithoutBoxesAndRememberTheLastError) {
  TInstallerMessageHandler handler = Handler(true, nullptr);
  // In silent mode each kind gets the table's answer: 1 for Error, OutOfDiskSpace and User, and 0
  // for FatalExit.
  EXPECT_EQ(handler.Handle(Type(Error), "first"), 1);
  EXPECT_EQ(handler.Handle(Type(FatalExit), "fatal"), 0);
  EXPECT_EQ(handler.Handle(Type(OutOfDiskSpace), "full"), 1);
  EXPECT_EQ(handler.Handle(Type(User), "?"), 1);
  EXPECT_TRUE(boxes.shown.empty());
  // FatalExit is remembered after Error; OutOfDiskSpace and User are not, so "fatal" stays.
  EXPECT_EQ(lastMessage, "fatal");
}

TEST_F(MessageHandler, ProgressReachesTheProgressStateAndCancelAnswersTwo) {
  TProgressReporter reporter(state, cancel);
  TInstallerMessageHandler handler = Handler(true, &reporter);
  // A type 0 record sets the total to 1000 before any step is taken.
  EXPECT_EQ(handler.Handle(Type(Progress), "1: 0 2: 1000 3: 0 4: 1 "), 1);
  EXPECT_EQ(handler.Handle(Type(ActionStart), "12:00:00: InstallFiles. Copying new files"), 1);
  // Type 1 with field 3 of 1 sets a step of 25, which each ActionData message then adds, so three
  // of them give position 75.
  EXPECT_EQ(handler.Handle(Type(Progress), "1: 1 2: 25 3: 1 "), 1);
  for (int i = 0; i < 3; ++i)
    handler.Handle(Type(ActionData), "File: a.txt");
  // The progress text ends up as the last ActionData text.
  EXPECT_EQ(state.Snapshot(), (TProgressValues{"File: a.txt", 0, 1000, 75}));
  handler.Handle(Type(Progress), "");  // an empty record changes nothing
  // Though "" parses to {0, 0, 0, 0}, a type 0 record, the position stays at 75, so an empty
  // record is not applied as a reset.
  EXPECT_EQ(state.Snapshot().position, 75);

  // Once cancel is set, every message is answered with kAnswerCancel, whether it would be shown,
  // answered silently or is of unknown kind.
  cancel = true;
  EXPECT_EQ(handler.Handle(Type(Info), "x"), kAnswerCancel);
  EXPECT_EQ(handler.Handle(Type(Error), "y"), kAnswerCancel);
  EXPECT_EQ(handler.Handle(0x3F000000, "unknown"), kAnswerCancel);
}

}  // namespace
}  // namespace corvane
