// The installer's messages while its own user interface is off: progress
// records turned into one bar, errors, warnings and questions shown in
// message boxes (or answered alone in a silent run), and the user's cancel
// passed back as the answer 2.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/message_table.h"
#include "script/progress_state.h"
#include "script/script_host.h"

namespace corvane {

// The top byte of a message type; the lower 24 bits are message box style flags.
enum class TInstallerMessageKind : std::uint32_t {
  FatalExit = 0x00000000,
  Error = 0x01000000,
  Warning = 0x02000000,
  User = 0x03000000,
  Info = 0x04000000,
  FilesInUse = 0x05000000,
  ResolveSource = 0x06000000,
  OutOfDiskSpace = 0x07000000,
  ActionStart = 0x08000000,
  ActionData = 0x09000000,
  Progress = 0x0A000000,
  CommonData = 0x0B000000,
  Initialize = 0x0C000000,
  Terminate = 0x0D000000,
  ShowDialog = 0x0E000000,
};
inline constexpr std::uint32_t kMessageKindMask = 0xFF000000;
inline constexpr std::uint32_t kMessageStyleMask = 0x00FFFFFF;
inline constexpr int kAnswerCancel = 2;

inline constexpr unsigned kBoxIconStop = 0x10;
inline constexpr unsigned kBoxIconQuestion = 0x20;
inline constexpr unsigned kBoxIconExclamation = 0x30;

// How the handler treats one kind of message.
struct TMessageKindRule {
  TInstallerMessageKind kind;
  bool shown;                             // in a message box, when not silent
  std::optional<TMessage> prefixMessage;  // put in front with "\r\r"
  unsigned icon;
  int answer;            // when silent, and always for what is never shown
  bool remembered;       // becomes the job's last installer message
  bool neutralLanguage;  // the language-neutral message box call
};
// The rule for a message type; any kind outside the table is answered 0.
TMessageKindRule MessageKindRuleOf(std::uint32_t messageType);

// Fields 1 to 4 of a progress message ("1: 0 2: 1000 3: 0 4: 1 ").
using TProgressRecord = std::array<std::int64_t, 4>;
// Never throws: a field that does not convert makes the whole record zero.
TProgressRecord ParseProgressRecord(std::string_view text);

// The bar the handler keeps between installer operations (one per process).
struct THandlerProgress {
  std::string actionText;
  std::int64_t minimum = 0;
  std::int64_t maximum = 0;
  std::int64_t position = 0;
  std::int32_t step = 0;
  std::int32_t direction = 0;

  bool operator==(const THandlerProgress&) const = default;
};
// Reset (0), action info (1), progress report (2), add to total (3).
void ApplyProgressRecord(THandlerProgress& progress, const TProgressRecord& record);
// An action start's text without its time stamp and action name: everything
// up to the first "." and one more character removed.
std::string ActionDescription(std::string_view message);

// Message boxes the installer's thread shows; callable from any thread.
class TInstallerMessageBoxes {
public:
  virtual ~TInstallerMessageBoxes() = default;
  // The button pressed.
  virtual int Show(TWindowHandle owner, const std::string& caption, const std::string& text, unsigned style,
                   bool neutralLanguage) = 0;
};

// Publishes the handler's bar into the progress state and tells the
// installer whether to go on.
class TProgressReporter {
public:
  TProgressReporter(TProgressState& state, const std::atomic<bool>& cancelRequest)
      : state_(state), cancelRequest_(cancelRequest) {}
  // False once the job's cancel request is set.
  bool Report(const std::string& text, std::int64_t minimum, std::int64_t maximum, std::int64_t position);

private:
  TProgressState& state_;
  const std::atomic<bool>& cancelRequest_;
};

// What the current job tells the handler.
struct TMessageContext {
  TWindowHandle owner = 0;
  std::string caption;
  bool silent = false;
};

class TInstallerMessageHandler {
public:
  // reporter may be null. lastMessage receives fatal-exit and error texts.
  TInstallerMessageHandler(THandlerProgress& progress, TInstallerMessageBoxes& boxes, const TMessageTable& messages,
                           TMessageContext context, TProgressReporter* reporter, std::string& lastMessage);

  // The answer for the installer.
  int Handle(std::uint32_t messageType, std::string_view message);

private:
  int Answer(const TMessageKindRule& rule, std::uint32_t messageType, std::string_view message);
  void Track(TInstallerMessageKind kind, std::string_view message);

  THandlerProgress& progress_;
  TInstallerMessageBoxes& boxes_;
  const TMessageTable& messages_;
  const TMessageContext context_;
  TProgressReporter* reporter_;
  std::string& lastMessage_;
};

}  // namespace corvane
