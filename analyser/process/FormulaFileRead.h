// Reading one of the stochastic input files: a parse error ends the run
// with a message naming the kind and the file.
#pragma once

#include <string>

#include "common/exc/Exc.h"
#include "common/exc/Messages.h"

namespace kelvor::process {

// Other exceptions (a file that cannot be opened, Ctrl-C) pass on.
template <class Read>
void readOrEnd(const char* kind, const std::string& file, Read&& read) {
  try {
    read();
  } catch (const vesk::exc::ParseExc& e) {
    ERROR("\nerror parsing the %s file '%s': %s\n\n", kind, file.c_str(), e.getMsg().c_str());
  }
}

}  // namespace kelvor::process
