// Runs one row-collecting job over a block on the calling thread: every
// finished row reaches the job's row sink, in the order the walk finishes
// the rows. The printers and the MRMC export are given the job to run.
#pragma once

#include <functional>

#include "analyser/ctmc/chain/SubCTMCDescription.h"

namespace kelvor::ctmc {

using RowReplay = std::function<void(const SubCTMCDescription& block)>;

}  // namespace kelvor::ctmc
