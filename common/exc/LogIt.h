// Log lines. The process-wide level is 0 and never raised, so callers that
// guard their lines with `loglevel() >= L` print nothing; the guards stay.
#pragma once

#include <sstream>

namespace vesk::aux {

enum loglevel_e { logERROR = 0, logWARNING = 1, logINFO = 2, logDEBUG = 3, logDEBUG1 = 4, logDEBUG2 = 5 };

int& loglevel();

class logIt : public std::ostringstream {
 public:
  logIt(loglevel_e level, bool header);
  ~logIt() override;

 private:
  bool header_;
};

}  // namespace vesk::aux
