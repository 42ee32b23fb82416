// Scope timer: writes a text when it starts and, when it ends, the elapsed
// time between two further texts. Callers put any line ends into the texts.
#pragma once

#include <iosfwd>
#include <string>

#include "common/auxi/Timer.h"

namespace vesk::aux {

class AutoTimer {
 public:
  AutoTimer(std::ostream& os, const std::string& start, const std::string& before, const std::string& after);
  ~AutoTimer();

  AutoTimer(const AutoTimer&) = delete;
  AutoTimer& operator=(const AutoTimer&) = delete;

 private:
  Timer timer_;
  std::ostream& os_;
  std::string start_;
  std::string before_;
  std::string after_;
};

}  // namespace vesk::aux
