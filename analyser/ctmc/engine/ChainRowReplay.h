// The row replay of a row-sink configuration on the chain itself: one job
// over the block that builds the block's line caches, replays them once on
// the calling thread and drops them again.
#pragma once

#include "analyser/ctmc/engine/ChainJob.h"
#include "analyser/ctmc/engine/RowReplay.h"

namespace kelvor::ctmc {

// A is C03, C04 or C06. The chain must outlive the replay.
template <class A>
RowReplay chainRowReplay(FiniteCTMCModel& chain) {
  return [&chain](const SubCTMCDescription& block) {
    // The sinks read no vector: one entry each stands in for them.
    ProbVector x(1, true), y(1, true), b(1, true), diag(1, true);
    x = 0.0;
    y = 0.0;
    b = 0.0;
    diag = 0.0;
    runChainJob<A>(chain, block, x, y, &b, &diag);
  };
}

}  // namespace kelvor::ctmc
