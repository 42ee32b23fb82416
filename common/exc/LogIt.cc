/*
 * Collects a log line in a string stream and writes it to std::cerr when the object is destroyed.
 */
#include "common/exc/LogIt.h"

#include <iostream>
#include <string>

namespace vesk::aux {

int& loglevel() {
  static int level = 0;
  return level;
}

logIt::logIt(loglevel_e level, bool header) : header_(header) {
  if (header_) {
    // Level 4 gets 4 spaces, level 5 gets 8.
    int lvl = static_cast<int>(level);
    *this << lvl << " :" << std::string(lvl <= 3 ? 1 : 4 * lvl - 12, ' ');
  }
}

logIt::~logIt() {
  if (header_) *this << "\n";
  std::cerr << str();
}

}  // namespace vesk::aux
