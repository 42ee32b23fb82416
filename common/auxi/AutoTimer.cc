/*
 * Prints the start text at construction and the elapsed time at destruction, so the stream must
 * outlive the object.
 */
#include "common/auxi/AutoTimer.h"

#include <ostream>

namespace vesk::aux {

AutoTimer::AutoTimer(std::ostream& os, const std::string& start, const std::string& before, const std::string& after)
    : os_(os), start_(start), before_(before), after_(after) {
  os_ << start_;
}

AutoTimer::~AutoTimer() { os_ << before_ << timer_ << after_; }

}  // namespace vesk::aux
