// Message boxes noted, answered from a queue.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/message_box.h"

namespace corvane::test {

// Each Show is recorded in boxes with its owner and style. Queued answers are used front first,
// and once the queue is empty every box is answered OK.
class TFakeMessageBox final : public TMessageBox {
public:
  struct TBox {
    TWindowHandle owner;
    std::string caption;
    std::string text;
    TBoxStyle style;
  };
  std::vector<TBox> boxes;
  std::deque<TBoxAnswer> answers;  // then OK

  TBoxAnswer Show(TWindowHandle owner, const std::string& caption, const std::string& text, TBoxStyle style) override {
    boxes.push_back({owner, caption, text, style});
    if (answers.empty()) return TBoxAnswer::Ok;
    const TBoxAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace corvane::test
