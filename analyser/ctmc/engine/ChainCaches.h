// The chain's transition caches: the counting and building passes over a
// block, the row information of the row-wise and block-wise replays, and
// their deletion.
//
// The node caches say neither which pass built them nor in which value
// mode, so the chain remembers their owner: a pass of another kind drops
// them first, and jobs check the generation they were made at.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "analyser/ctmc/chain/ChainOptions.h"
#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/policy/Firing.h"
#include "analyser/policy/MatrixExtraction.h"
#include "analyser/sidd/ExtractionALL.h"
#include "analyser/sidd/ExtractionBLOCK.h"
#include "analyser/sidd/ExtractionLINE.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "analyser/sidd/IndexDataStats.h"
#include "analyser/sidd/LayerVisitors.h"
#include "analyser/sidd/LowerLevelArgument.h"
#include "analyser/sidd/TraverseCountTransitions.h"
#include "analyser/sidd/TraverseInit.h"
#include "analyser/sidd/TraverseInitRows.h"
#include "common/exc/Messages.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"
#include "common/idd/Diff.h"

namespace kelvor::ctmc {

namespace chain_caches {

template <class P, class TD>
const void* ownTag() {
  static const char tag = 0;
  return &tag;
}

// A multi-level walk caches the very pairs a plain walk of the same firing
// and value mode does (the levels are applied in the replay), so the two
// share one owner: a multi-level replay takes the exit-rate run's caches.
template <class P>
struct OwnerOf {
  using type = P;
};
template <class F, class M, class C>
struct OwnerOf<MatrixExtraction_<kelvor::sidd::ExtractionMULTI, F, M, C>> {
  using type = MatrixExtraction_<kelvor::sidd::ExtractionALL, F, M, C>;
};

template <class P, class TD>
const void* tagOf() {
  return ownTag<typename OwnerOf<P>::type, TD>();
}

// The bundle the walks are instantiated for: a configuration walks with its
// matrix extraction.
template <class P, class = void>
struct WalkOf {
  using type = P;
};
template <class P>
struct WalkOf<P, std::void_t<typename P::MatrixExtraction>> {
  using type = typename P::MatrixExtraction;
};

template <class P>
constexpr bool rowWise = std::is_same_v<typename P::Extraction, kelvor::sidd::ExtractionLINE>;
template <class P>
constexpr bool withRowInformation = rowWise<P> || std::is_same_v<typename P::Extraction, kelvor::sidd::ExtractionBLOCK>;

// The one row table of the row-wise replays (ExtractionLINE's buckets).
void createRowTable(uint64_t rows);
void releaseRowTable();

}  // namespace chain_caches

template <class Cfg>
template <class P, class TD>
vesk::aux::LongInt FiniteCTMCModel_<Cfg>::traverseStateTransitions(const SubCTMCDescription& block) {
  using Walk = typename chain_caches::WalkOf<P>::type;
  using Node = typename StateIndex::Node;
  using vesk::functions::FunctionArgument;
  constexpr bool backward = std::is_same_v<typename Walk::Firing, BWDFiring>;
  claimCaches_(chain_caches::tagOf<Walk, TD>(), chain_caches::rowWise<Walk>);

  const uint32_t n = this->numberOfTransitions();
  kelvor::sidd::CacheInit<Node> slots(cacheLevel, n);
  stateIndex.simpleTraverse_(stateIndex.getRoot(), slots);
  stateIndex.unmark();

  const vesk::idd::ALEl* const* effects = walkEffects(backward);
  std::vector<std::unique_ptr<FunctionArgument>> arguments;
  std::vector<FunctionArgument*> lower(n, nullptr);
  std::vector<std::unique_ptr<TD>> records;
  std::vector<TD*> data(n, nullptr);
  for (uint32_t t = 0; t < n; ++t) {
    records.push_back(std::make_unique<TD>());
    TD& r = *records.back();
    r.cacheLevel = cacheLevel;
    if constexpr (requires { r.rateFunction; }) {
      vesk::functions::Function* f = this->rateFunctions.at(t);
      // General expressions bind only the places at and below the cache
      // level; the places above stay variables for the replay.
      if (this->netFunctions.considersPlaces(*f)) {
        auto a = std::make_unique<kelvor::sidd::LowerLevelArgument>(cacheLevel);
        for (uint32_t p : this->ratePlaces(t)) a->add(0, p);
        arguments.push_back(std::move(a));
      } else {
        arguments.emplace_back(this->getFunctionArgument(t));
      }
      lower[t] = arguments.back().get();
      arguments.emplace_back(this->getFunctionArgument(t));
      r.rateFunction = f;
      r.lowerArgument = lower[t];
      r.upperArgument = arguments.back().get();
    }
    data[t] = &r;
  }

  const DD states = block.effectiveStates();
  if (!vesk::idd::empty(vesk::idd::diff(states, this->getReachableStates())))
    ERROR("traverseStateTransitions: non reachable markings found!\n");

  vesk::aux::LongInt count(0);
  if (boolOption("cache-at-once")) {
    count = stateIndex.template traverseStateTransitions<Walk, Walk, TD>(
        states, effects, lower.data(), block.transitions, block.firstCopies, block.endCopies, data.data());
  } else {
    for (uint32_t t : block.transitions) {
      vesk::ulist::UList one;
      one.append(t);
      count += stateIndex.template traverseStateTransitions<Walk, Walk, TD>(
          states, effects, lower.data(), one, block.firstCopies, block.endCopies, data.data());
    }
  }
  return count;
}

template <class Cfg>
template <class ME>
vesk::aux::LongInt FiniteCTMCModel_<Cfg>::initCache(const SubCTMCDescription& block) {
  using Node = typename StateIndex::Node;
  vesk::aux::LongInt count = traverseStateTransitions<ME, kelvor::sidd::TraverseDataInit_<unsigned long>>(block);
  if constexpr (chain_caches::withRowInformation<ME>) {
    kelvor::sidd::CreateRowInformation<Node> rows(cacheLevel);
    stateIndex.simpleTraverse_(stateIndex.getRoot(), rows);
    stateIndex.unmark();
    if constexpr (chain_caches::rowWise<ME>) chain_caches::createRowTable(rows.maximum);
  }
  const std::string cacheFile = stringOption("write-cache");
  if (!cacheFile.empty()) writeCompleteCTMC(cacheFile);
  const std::string dotFile = stringOption("write-dot");
  if (!dotFile.empty()) writeDot(dotFile);
  return count;
}

template <class Cfg>
template <class A>
void FiniteCTMCModel_<Cfg>::deleteCache() {
  kelvor::sidd::clearLookUpTables<unsigned long, A>();
  if (chain_caches::rowWise<A>) cacheOwnerRows_ = true;
  dropCaches_();
}

template <class Cfg>
template <class ME>
bool FiniteCTMCModel_<Cfg>::cachesBuiltFor() const {
  return cacheOwner_ == chain_caches::tagOf<ME, kelvor::sidd::TraverseDataInit_<unsigned long>>();
}

}  // namespace kelvor::ctmc
