// The finite chain over the reachability set of the Kanban system
// (examples/kanban.andl) with N kanbans per cell, the options its caches and
// the engine read, the index-data totals of the caches present, and a
// capture of what the engine writes to standard output.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/net/ptnet_order/TransOrders.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "analyser/sidd/IndexDataStats.h"
#include "bench/sidd/KanbanNet.h"
#include "common/idd/StateNr.h"

namespace kelvor::bench {

// Every option the chain, its caches and the termination check read, as
// the driver registers them; made the global registry on first use.
struct ChainOptions {
  using Flag = kelvor::options::BasicOption<bool>;
  using Count = kelvor::options::BasicOption<int>;
  using Text = kelvor::options::BasicOption<std::string>;
  Flag cacheAtOnce{"cache-at-once", "build the caches of all transitions in one pass", false, ""};
  Text writeCache{"write-cache", "write the state index with its caches to a file"};
  Text writeDot{"write-dot", "write the state index as a dot graph"};
  Count blockSize{"block-size", "specify the minimal length of consecutive cache data blocks", 100, ""};
  Flag simulative{"simulative", "", false, ""};
  Flag bookkeeping{"bookkeeping", "", false, ""};
  Count maxIterations{"max-iterations", "", 10000, ""};
  Count taskThreadRatio{"task-thread-ratio", "", 4, ""};
  Count mergeFactor{"merge-factor", "", 2, ""};
  Flag poissonNaive{"poisson-naive", "", true, ""};
  // Last, so that it goes before the options it points to.
  kelvor::options::OptionsRegistry registry;

  ChainOptions() {
    for (kelvor::options::Option* o : std::initializer_list<kelvor::options::Option*>{
             &cacheAtOnce, &writeCache, &writeDot, &blockSize, &simulative, &bookkeeping, &maxIterations,
             &taskThreadRatio, &mergeFactor, &poissonNaive})
      registry.registerOption(o);
    kelvor::options::oReg(&registry);
  }
};

inline ChainOptions& chainOptions() {
  static ChainOptions options;
  return options;
}

// Holds the decision diagram package for as long as the chain lives.
struct IddSession {
  explicit IddSession(const vesk::dd::DDDictionary* dict) {
    vesk::idd::Idd::init(dict, vesk::idd::IDDInit{4000000, 22, 22, 22, 18, 20, 16, 65536, 512});
  }
  ~IddSession() { vesk::idd::Idd::done(); }
  IddSession(const IddSession&) = delete;
  IddSession& operator=(const IddSession&) = delete;
};

// The net, its reachability set and the chain over it. The members go in
// reverse order, the chain before the diagrams and those before the package.
struct KanbanChain {
  // First: the chain reads its options while it is built.
  ChainOptions& options = chainOptions();
  KanbanNet kanban;
  std::unique_ptr<vesk::dd::BasicDictionary> dict;
  IddSession session;
  vesk::idd::Idd m0;
  vesk::idd::Idd rs;
  std::unique_ptr<kelvor::ctmc::FiniteCTMCModel> chain;

  explicit KanbanChain(int n)
      : kanban(n, "ctmc_"),
        dict(KanbanCfg::genDict(kanban.plOrder)),
        session(dict.get()),
        m0(KanbanCfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*kanban.net), *kanban.net, 1)) {
    {
      auto satOrder = kelvor::ptnet::genSaturationTrOrder(*kanban.net, kanban.plOrder);
      KanbanNetDD netDD(*kanban.net, kanban.plOrder, *satOrder, kanban.builder, true);
      kelvor::dd_alg::SingleFireSatReach<KanbanNetDD> alg(netDD, 100000);
      rs = alg.fwdReach(m0);
    }
    chain = std::make_unique<kelvor::ctmc::FiniteCTMCModel>(*kanban.net, kanban.plOrder, kanban.trOrder, kanban.builder,
                                                            rs, m0, 0);
  }

  uint64_t states() const { return chain->getStateIndex().getStateNr(); }
  // The whole reachability set with the stochastic transitions.
  kelvor::ctmc::SubCTMCDescription wholeBlock() const {
    return kelvor::ctmc::SubCTMCDescription(chain->getReachableStates(), vesk::idd::Idd(),
                                            chain->getStochasticTransitions());
  }
};

// The live index data over all types. A Type 3 record is a Type 1 record
// as well and is counted there already.
struct IndexDataTotals {
  double instances = 0;
  double entries = 0;
  // The words of the records' arrays: four per run, two per explicit pair,
  // the deltas plus the head words of the other kinds.
  double bytes = 0;
};

inline IndexDataTotals indexDataTotals() {
  using kelvor::sidd::IndexDataStats;
  const IndexDataStats& t1 = kelvor::sidd::statsType1();
  const IndexDataStats& t2 = kelvor::sidd::statsType2();
  const IndexDataStats& t4 = kelvor::sidd::statsType4();
  const IndexDataStats& t5 = kelvor::sidd::statsType5();
  const IndexDataStats& t6 = kelvor::sidd::statsType6();
  IndexDataTotals out;
  for (const IndexDataStats* s : {&t1, &t2, &t4, &t5, &t6}) {
    out.instances += static_cast<double>(s->instances);
    out.entries += static_cast<double>(s->entries);
  }
  const double words = 4.0 * static_cast<double>(t1.instances) + 2.0 * static_cast<double>(t2.entries) +
                       static_cast<double>(t4.entries + t4.instances) +
                       static_cast<double>(t5.entries + 2 * t5.instances) +
                       static_cast<double>(t6.entries + 2 * t6.instances);
  out.bytes = words * sizeof(unsigned long);
  return out;
}

// Standard output goes into a file while this lives; text() reads it back.
// The engine's start line, statistics block and time table are kept off
// the benchmark's table this way.
class CapturedStdout {
 public:
  explicit CapturedStdout(const std::string& tag)
      : file_((std::filesystem::temp_directory_path() / ("kelvor-bench-ctmc-" + tag + ".out")).string()) {
    std::cout.flush();
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (saved_ >= 0 && fd >= 0) dup2(fd, STDOUT_FILENO);
    if (fd >= 0) close(fd);
  }
  ~CapturedStdout() {
    restore();
    std::filesystem::remove(file_);
  }
  CapturedStdout(const CapturedStdout&) = delete;
  CapturedStdout& operator=(const CapturedStdout&) = delete;

  void restore() {
    if (saved_ < 0) return;
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    saved_ = -1;
  }
  // Everything written so far.
  std::string text() {
    std::cout.flush();
    std::fflush(stdout);
    std::ifstream in(file_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string file_;
  int saved_ = -1;
};

}  // namespace kelvor::bench
