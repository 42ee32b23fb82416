// One job of a configuration over a block of the chain, run on the calling
// thread: its caches are built first and dropped after.
#pragma once

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/Job.h"
#include "analyser/ctmc/engine/Multiplication.h"

namespace kelvor::ctmc {

template <class A>
void runChainJob(FiniteCTMCModel& chain, const SubCTMCDescription& block, ProbVector& x, ProbVector& y,
                 ProbVector* b = nullptr, ProbVector* diag = nullptr) {
  ChainArg arg;
  arg.x = &x;
  arg.y = &y;
  arg.b = b;
  arg.diag = diag;
  arg.model = &chain;
  arg.cacheLevel = chain.getCacheLevel();
  Multiplication<A, ChainArg> job(arg, block, true, true);
  performOnce(job);
}

}  // namespace kelvor::ctmc
