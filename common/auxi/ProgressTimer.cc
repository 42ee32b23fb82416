/*
 * Shows the progress of a counted loop on one line that is rewritten in place. Each step compares
 * the count with the next due count and returns at once below it; a due step prints through
 * ProgressLine, which drops repeated texts, and the step that reaches the total ends the line.
 */
#include "common/auxi/ProgressTimer.h"

#include <ostream>
#include <sstream>

namespace vesk::aux {

namespace {

std::string percentText(uint64_t percent, const Timer& timer) {
  std::ostringstream text;
  text << "progress: " << percent << "%, elapsed time: " << timer;
  return text.str();
}

}  // namespace

bool ProgressLine::show(std::ostream& os, const std::string& text) {
  if (text == last_) return false;
  os << '\r' << text;
  os.flush();
  last_ = text;
  return true;
}

void ProgressLine::finish(std::ostream& os, const std::string& text) {
  if (text != last_) os << '\r' << text;
  os << '\n';
  last_.clear();
}

ProgressTimer::ProgressTimer(std::ostream& os, uint64_t total) : os_(os), total_(total == 0 ? 1 : total) {
  line_.show(os_, "progress: 0%");
}

ProgressTimer::~ProgressTimer() {
  // Left by an error: what the run prints next starts on a line of its own.
  if (std::uncaught_exceptions() > uncaught_ && line_.open()) os_ << '\n';
}

ProgressTimer& ProgressTimer::operator++() {
  ++count_;
  if (count_ < nextDue_) return *this;
  const auto target = static_cast<uint32_t>(static_cast<double>(count_) / static_cast<double>(total_) * 100.0);
  // Runs at least once and stops short of target: with a total of 10, the first step prints 0% to
  // 9%, leaves nextPercent_ at 10 and sets nextDue_ to 1.
  do {
    line_.show(os_, percentText(nextPercent_, timer_));
    ++nextPercent_;
  } while (nextPercent_ < target);
  nextDue_ = static_cast<uint64_t>(static_cast<double>(total_) * (static_cast<double>(nextPercent_) / 100.0));
  if (count_ == total_) line_.finish(os_, percentText(100, timer_));
  return *this;
}

}  // namespace vesk::aux
