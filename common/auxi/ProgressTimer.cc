#include "common/auxi/ProgressTimer.h"

#include <ostream>

namespace vesk::aux {

ProgressTimer::ProgressTimer(std::ostream& os, uint64_t total) : os_(os), total_(total == 0 ? 1 : total) {
  os_ << "\rprogress: 0%" << '\0';
  os_.flush();
}

ProgressTimer::~ProgressTimer() = default;

ProgressTimer& ProgressTimer::operator++() {
  ++count_;
  if (count_ < nextDue_) return *this;
  const auto target = static_cast<uint32_t>(static_cast<double>(count_) / static_cast<double>(total_) * 100.0);
  do {
    os_ << "\rprogress: " << nextPercent_ << "%, elapsed time: " << timer_ << '\0';
    os_.flush();
    ++nextPercent_;
  } while (nextPercent_ < target);
  nextDue_ = static_cast<uint64_t>(static_cast<double>(total_) * (static_cast<double>(nextPercent_) / 100.0));
  if (count_ == total_) os_ << "\rprogress: 100%, elapsed time: " << timer_ << "\n";
  return *this;
}

}  // namespace vesk::aux
