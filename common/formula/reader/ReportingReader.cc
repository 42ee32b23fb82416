/*
 * Prints a failed read through %s, so percent signs stay literal, then ends the run.
 */
#include "common/formula/reader/ReportingReader.h"

#include "common/exc/Messages.h"

namespace vesk::formula {

void endOnReadFailure(const std::string& heading, const vesk::exc::Exc& e) {
  MESSAGE("%s%s", heading.c_str(), e.getMsg().c_str());
  ERROR("%s", "");
}

}  // namespace vesk::formula
