// A text file read line by line as it is asked for, so that a file of any
// size is never held whole.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/file_system.h"

namespace corvane {

class TLineReader {
public:
  explicit TLineReader(std::unique_ptr<TFileReader> file) : file_(std::move(file)) {}

  // Nothing more to read: no bytes left after the last line end.
  bool AtEnd();
  // The next line without its end. LF and CR LF end lines, a final line
  // needs none; every other byte, a lone CR or code 26 too, is the line's.
  // None at the end.
  std::optional<std::string> NextLine();

private:
  // Reads on until the buffer holds a line end or the file has no more.
  void FillLine();

  std::unique_ptr<TFileReader> file_;
  std::string buffer_;
  std::size_t start_ = 0;  // where the buffer's unread bytes begin
  bool drained_ = false;
};

}  // namespace corvane
