// Reading one of the formula, reward and property input files: a parse
// error ends the run with a message naming the kind and the file.
#pragma once

#include <string>

#include "common/exc/Exc.h"
#include "common/exc/Messages.h"

namespace kelvor::process {

// Exceptions other than Caught (by default: a file that cannot be opened,
// Ctrl-C) pass on.
template <class Caught = vesk::exc::ParseExc, class Read>
void readOrEnd(const char* kind, const std::string& file, Read&& read) {
  try {
    read();
  } catch (const Caught& e) {
    ERROR("\nerror parsing the %s file '%s': %s\n\n", kind, file.c_str(), e.getMsg().c_str());
  }
}

}  // namespace kelvor::process
