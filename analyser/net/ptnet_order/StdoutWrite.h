// Whole blocks of text on standard output. The automatic place order runs
// its heuristics on four threads that all print tables; each table goes out
// in one locked write so that lines never mix mid-line.
#pragma once

#include <string>

namespace kelvor::ptnet {

void writeStdout(const std::string& text);

}  // namespace kelvor::ptnet
