// Percentage display of a long loop, rewritten in place: each line starts
// with a carriage return; only the last step ends the line. A line is
// written only when its text differs from the one written before, so a log
// of the run holds each state of the display once and stays text.
#pragma once

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <string>

#include "common/auxi/Timer.h"

namespace vesk::aux {

// A line rewritten in place on a stream, without repeats.
class ProgressLine {
 public:
  // Writes "\r" and the text, and flushes, unless the text is the one
  // written last; true when it wrote.
  bool show(std::ostream& os, const std::string& text);
  // Ends the line with the text: only "\n" when it is the one on display.
  void finish(std::ostream& os, const std::string& text);
  // Something else has been written since: the next text is shown.
  void forget() { last_.clear(); }
  // A text is on display and its line not ended.
  bool open() const { return !last_.empty(); }

 private:
  std::string last_;
};

class ProgressTimer {
 public:
  // A total of 0 counts as 1.
  ProgressTimer(std::ostream& os, uint64_t total);
  ~ProgressTimer();

  ProgressTimer(const ProgressTimer&) = delete;
  ProgressTimer& operator=(const ProgressTimer&) = delete;

  // Counts one step; prints every whole percent reached since the last print.
  ProgressTimer& operator++();

 private:
  Timer timer_;
  std::ostream& os_;
  uint64_t total_;
  uint64_t count_ = 0;
  uint64_t nextPercent_ = 0;
  uint64_t nextDue_ = 0;
  ProgressLine line_;
  int uncaught_ = std::uncaught_exceptions();
};

}  // namespace vesk::aux
