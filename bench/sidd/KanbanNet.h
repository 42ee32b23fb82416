// The Kanban net (examples/kanban.andl) with N kanbans per cell, its
// reachability set and action lists, and the state-index caches built over
// it, as the walks over the state index set them up.
#pragma once

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/dd_alg/SingleFireSatReach.h"
#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "analyser/sidd/LayerVisitors.h"
#include "analyser/sidd/LowerLevelArgument.h"
#include "analyser/sidd/TraverseInit.h"
#include "analyser/sidd/TraverseStateTransitions.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/Idd.h"
#include "common/idd/Intsec.h"

namespace kelvor::bench {

using KanbanCfg = kelvor::ptnet_idd::PTNetIddConfig;
using KanbanNetDD = kelvor::net_dd::ALBasedNetDDInterface<KanbanCfg>;

// The net with N replaced by n, written to /tmp/bench_sidd_<tag>kanban_<n>.andl.
inline std::string kanbanFile(int n, const std::string& tag) {
  std::ifstream in(std::string(KELVOR_SOURCE_DIR) + "/examples/kanban.andl");
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  // The counts themselves: a constant keeps the value of its first reading.
  for (size_t at = s.find(" = N;"); at != std::string::npos; at = s.find(" = N;", at))
    s.replace(at, 5, " = " + std::to_string(n) + ";");
  const std::string file = "/tmp/bench_sidd_" + tag + "kanban_" + std::to_string(n) + ".andl";
  std::ofstream(file) << s;
  return file;
}

inline double seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The cache entries read the block size, as the driver registers it.
inline void registerBlockSize() {
  static kelvor::options::BasicOption<int> blockSize(
      "block-size", "specify the minimal length of consecutive cache data blocks", 100, "");
  static kelvor::options::OptionsRegistry registry;
  registry.registerOption(&blockSize);
  kelvor::options::oReg(&registry);
}

// The parsed net with the identity orderings and the place ids the rate
// functions are bound to.
struct KanbanNet {
  vesk::functions::SIMFunctionBuilder builder{vesk::functions::fReg()};
  vesk::functions::BisonFunctionParser parser{builder};
  std::unique_ptr<kelvor::ptnet::PTNet> net;
  uint32_t places, transitions;
  kelvor::aux::Ordering<const kelvor::ptnet::Place*> plOrder;
  kelvor::aux::Ordering<const kelvor::ptnet::Trans*> trOrder;
  std::map<std::string, unsigned> ids;

  KanbanNet(int n, const std::string& tag)
      : net(kelvor::ptnet::parseANDL(&parser, kanbanFile(n, tag))),
        places(net->getNrPlaces()),
        transitions(net->getNrTrans()),
        plOrder(places),
        trOrder(transitions) {
    for (uint32_t i = 0; i < places; ++i) {
      plOrder.assign(i, net->getPlaces()[i]);
      ids[net->getPlaces()[i]->getName()] = i;
    }
    for (uint32_t i = 0; i < transitions; ++i) trOrder.assign(i, net->getTrans()[i]);
  }

  std::vector<std::unique_ptr<vesk::functions::Function>> rates() {
    std::vector<std::unique_ptr<vesk::functions::Function>> out;
    for (uint32_t t = 0; t < transitions; ++t) {
      out.emplace_back(vesk::functions::parseFunctionString(parser, net->getTrans()[t]->getFunction()));
      out.back()->setVariableIds(ids, {});
    }
    return out;
  }
};

// The reachability set and the action list of every transition, forward or
// reversed; lives between Idd::init and Idd::done.
struct KanbanReach {
  KanbanNetDD netDD;
  kelvor::dd_alg::SingleFireSatReach<KanbanNetDD> alg;
  const vesk::idd::Idd rs;
  std::vector<std::unique_ptr<KanbanCfg::AL>> lists;
  std::vector<const vesk::idd::ALEl*> effects;
  vesk::ulist::UList all;

  KanbanReach(KanbanNet& k, bool reversed)
      : netDD(*k.net, k.plOrder, k.trOrder, k.builder, true),
        alg(netDD, 1000000),
        rs(alg.fwdReach(KanbanCfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*k.net), *k.net, 1))) {
    for (uint32_t t = 0; t < k.transitions; ++t) {
      lists.push_back(KanbanCfg::makeAL(k.net->getTrans()[t], k.plOrder));
      if (reversed) lists.back() = KanbanCfg::makeRevAL(*lists.back());
      effects.push_back(lists.back()->getRep());
      all.append(t);
    }
  }
};

// One block per value of the root place (0 to n), the empty ones left out.
inline std::vector<vesk::idd::Idd> rootBlocks(const vesk::idd::Idd& rs, int n) {
  std::vector<vesk::idd::Idd> blocks;
  for (uint32_t v = 0; v <= static_cast<uint32_t>(n); ++v) {
    vesk::idd::Idd b = vesk::idd::intsec(rs, vesk::idd::Idd(vesk::idd::Idd::GREATER_EQUAL, 0, v));
    b = vesk::idd::intsec(b, vesk::idd::Idd(vesk::idd::Idd::LESS, 0, v + 1));
    if (b.getRoot() != vesk::idd::Idd::EMPTY) blocks.push_back(b);
  }
  return blocks;
}

// Builds the caches at the given level over the states of b, every
// transition with its rate; returns the entries walked.
template <class Build>
vesk::aux::LongInt buildCaches(kelvor::sidd::StaticIdd_<unsigned long>& index, const vesk::idd::Idd& b,
                               KanbanReach& reach, std::vector<std::unique_ptr<vesk::functions::Function>>& rates,
                               uint32_t level, uint32_t places) {
  const uint32_t transitions = static_cast<uint32_t>(reach.effects.size());
  std::vector<vesk::functions::FunctionArgument*> unused(transitions, nullptr);
  const vesk::ulist::UList none;
  std::vector<std::unique_ptr<kelvor::sidd::InitData>> data;
  std::vector<std::unique_ptr<kelvor::sidd::LowerLevelArgument>> lower;
  std::vector<kelvor::sidd::InitData*> pointers;
  for (uint32_t t = 0; t < transitions; ++t) {
    lower.push_back(std::make_unique<kelvor::sidd::LowerLevelArgument>(level));
    for (uint32_t i = 0; i < places; ++i) lower.back()->add(0, i);
    data.push_back(std::make_unique<kelvor::sidd::InitData>());
    data.back()->cacheLevel = level;
    data.back()->rateFunction = rates[t].get();
    data.back()->lowerArgument = lower.back().get();
    pointers.push_back(data.back().get());
  }
  return index.traverseStateTransitions<Build, Build, kelvor::sidd::InitData>(b, reach.effects.data(), unused.data(),
                                                                              reach.all, none, none, pointers.data());
}

// Frees the caches at the given level and the look-up table of their entries.
inline void deleteCaches(kelvor::sidd::StaticIdd_<unsigned long>& index, uint32_t level) {
  kelvor::sidd::CacheEntry_<unsigned long>::clearLookUpTable();
  kelvor::sidd::CacheDelete<kelvor::sidd::SINode_<unsigned long>> del(level);
  index.simpleTraverse_(index.getRoot(), del);
  index.unmark();
}

}  // namespace kelvor::bench
