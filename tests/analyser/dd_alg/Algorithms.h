// The four reachability algorithms by name, over the interval interface.
#pragma once

#include <memory>
#include <string>

#include "analyser/dd_alg/BFSReach.h"
#include "analyser/dd_alg/ChainReach.h"
#include "analyser/dd_alg/SatReach.h"
#include "analyser/dd_alg/SingleFireSatReach.h"
#include "analyser/net_dd/TestNets.h"

namespace kelvor::test {

inline const char* const kAlgorithms[] = {"bfs", "chain", "sat", "single"};

inline std::unique_ptr<kelvor::dd_alg::ReachAlgo<IddNetDD>> makeAlgo(const std::string& name, IddNetDD& netDD,
                                                                     uint32_t showIt) {
  if (name == "bfs") return std::make_unique<kelvor::dd_alg::BFSReach<IddNetDD>>(netDD, showIt);
  if (name == "chain") return std::make_unique<kelvor::dd_alg::ChainReach<IddNetDD>>(netDD, showIt);
  if (name == "sat") return std::make_unique<kelvor::dd_alg::SatReach<IddNetDD>>(netDD, showIt);
  return std::make_unique<kelvor::dd_alg::SingleFireSatReach<IddNetDD>>(netDD, showIt);
}

// A builder is only kept for derived models; the interface never touches it.
inline vesk::functions::AbstractFunctionBuilder& noBuilder() {
  return *reinterpret_cast<vesk::functions::AbstractFunctionBuilder*>(alignof(std::max_align_t));
}

}  // namespace kelvor::test
