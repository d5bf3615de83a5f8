/*
 * Turns each installer message into an answer for the installer. MessageKindRuleOf picks the rule
 * for the message type's top byte. Track then updates the progress bar shared by reference, and
 * fatal-exit and error texts are copied into the caller's last message. Answer shows a message
 * box, or returns the table's answer when the kind is hidden or the run is silent. Last, the
 * reporter publishes the bar, and a pending cancel replaces the answer with 2.
 */
#include "installer/installer_messages.h"

#include <algorithm>
#include <utility>

#include "core/message_table.h"
#include "core/text_rules.h"

namespace corvane {
namespace {

using enum TInstallerMessageKind;

// FilesInUse has no row, so it takes the fallback rule and is answered 0 like ResolveSource. Only
// Error uses the language-neutral box, and a silent FatalExit answers 0.
constexpr TMessageKindRule kRules[] = {
    // kind, shown, prefix, icon, answer, remembered, neutral language
    {FatalExit, true, TMessage::FatalError, kBoxIconStop, 0, true, false},
    {Error, true, TMessage::Error, kBoxIconStop, 1, true, true},
    {Warning, true, TMessage::Warning, kBoxIconExclamation, 1, false, false},
    {User, true, std::nullopt, kBoxIconQuestion, 1, false, false},
    {Info, false, std::nullopt, 0, 1, false, false},
    {ResolveSource, false, std::nullopt, 0, 0, false, false},
    {OutOfDiskSpace, true, TMessage::OutOfDiskSpace, kBoxIconStop, 1, false, false},
    {ActionStart, false, std::nullopt, 0, 1, false, false},
    {ActionData, false, std::nullopt, 0, 1, false, false},
    {Progress, false, std::nullopt, 0, 1, false, false},
    {CommonData, false, std::nullopt, 0, 1, false, false},
    {Initialize, false, std::nullopt, 0, 1, false, false},
    {Terminate, false, std::nullopt, 0, 1, false, false},
    {ShowDialog, false, std::nullopt, 0, 1, false, false},
};

std::int64_t Magnitude(std::int64_t value) { return value < 0 ? -value : value; }

}  // namespace

TMessageKindRule MessageKindRuleOf(std::uint32_t messageType) {
  const auto kind = static_cast<TInstallerMessageKind>(messageType & kMessageKindMask);
  // Matches on the kind member alone; the style bits were already masked off.
  const auto* rule = std::ranges::find(kRules, kind, &TMessageKindRule::kind);
  if (rule != std::end(kRules)) return *rule;
  return {kind, false, std::nullopt, 0, 0, false, false};
}

// Trace "1: 0 2: 1000 3: 0 4: 1 ": the first colon is skipped along with the blank after it,
// leaving "0 2: …", which reads 0 up to the space. The next colon leaves "1000 3: …", which reads
// 1000. Fields after the last colon stay zero.
TProgressRecord ParseProgressRecord(std::string_view text) {
  TProgressRecord record{};
  for (std::int64_t& field : record) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) break;
    // The min keeps a colon at the very end from cutting past the text.
    text.remove_prefix(std::min(text.size(), colon + 2));
    const std::optional<int> value = ParseDecimalInteger(text.substr(0, text.find(' ')));
    if (!value) return {};
    field = *value;
  }
  return record;
}

void ApplyProgressRecord(THandlerProgress& progress, const TProgressRecord& record) {
  const std::int64_t second = record[1];
  const std::int64_t third = record[2];
  // Example: a reset with fields 0, 1000, 0 sets the range 0 to 1000 and the direction forward. A
  // report with field two 50 then moves the position to 50; with the direction backward it would
  // be −50.
  switch (record[0]) {
    case 0:
      progress.minimum = 0;
      // A reset whose total is zero keeps the previous maximum.
      if (second != 0) progress.maximum = second;
      progress.maximum = Magnitude(progress.maximum);
      progress.position = 0;
      // A third field other than 0 or 1 leaves the direction unchanged.
      if (third == 0) progress.direction = 1;
      if (third == 1) progress.direction = -1;
      break;
    case 1:
      if (third == 0) progress.step = 0;
      // This step is what each ActionData message adds to the position.
      if (third == 1) progress.step = static_cast<std::int32_t>(second);
      break;
    case 2:
      progress.position += progress.direction * second;
      break;
    case 3:
      progress.maximum += Magnitude(second);
      break;
    default:
      break;
  }
}

std::string ActionDescription(std::string_view message) {
  const std::size_t period = message.find('.');
  // Without a period only the first character is dropped. "Action 10:00:00: Copy. Copying files"
  // gives "Copying files", since the timestamp has colons, not periods.
  const std::size_t cut = period == std::string_view::npos ? 1 : period + 2;
  return std::string(message.substr(std::min(cut, message.size())));
}

bool TProgressReporter::Report(const std::string& text, std::int64_t minimum, std::int64_t maximum,
                               std::int64_t position) {
  // The bar is published before cancel is checked, so the last state is shown even when
  // cancelling.
  state_.Set(text, minimum, maximum, position);
  return !cancelRequest_.load();
}

TInstallerMessageHandler::TInstallerMessageHandler(THandlerProgress& progress, TInstallerMessageBoxes& boxes,
                                                   const TMessageTable& messages, TMessageContext context,
                                                   TProgressReporter* reporter, std::string& lastMessage)
    : progress_(progress),
      boxes_(boxes),
      messages_(messages),
      context_(std::move(context)),
      reporter_(reporter),
      lastMessage_(lastMessage) {}

int TInstallerMessageHandler::Handle(std::uint32_t messageType, std::string_view message) {
  const TMessageKindRule rule = MessageKindRuleOf(messageType);
  // Tracking comes first, so a box shown for this message follows the updated bar.
  Track(rule.kind, message);
  if (rule.remembered) lastMessage_ = message;
  int answer = Answer(rule, messageType, message);
  // A cancel overrides even the button the user just pressed.
  if (reporter_ && !reporter_->Report(progress_.actionText, progress_.minimum, progress_.maximum, progress_.position)) {
    answer = kAnswerCancel;
  }
  return answer;
}

int TInstallerMessageHandler::Answer(const TMessageKindRule& rule, std::uint32_t messageType,
                                     std::string_view message) {
  if (!rule.shown || context_.silent) return rule.answer;
  std::string text(message);
  if (rule.prefixMessage) text = messages_.Text(*rule.prefixMessage) + "\r\r" + text;
  // The message's own style flags keep their buttons; the rule only adds the icon.
  return boxes_.Show(context_.owner, context_.caption, text, (messageType & kMessageStyleMask) | rule.icon,
                     rule.neutralLanguage);
}

void TInstallerMessageHandler::Track(TInstallerMessageKind kind, std::string_view message) {
  switch (kind) {
    case ActionStart:
      progress_.actionText = ActionDescription(message);
      break;
    case ActionData:
      progress_.actionText = message;
      progress_.position += progress_.step;
      break;
    case Progress:
      if (!message.empty()) ApplyProgressRecord(progress_, ParseProgressRecord(message));
      break;
    default:
      break;
  }
}

}  // namespace corvane
