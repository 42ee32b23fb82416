// The processing pipeline of the analysis: net checks, output files, the
// diagram package, the reachability set and what is computed on it.
// Included where the analysis is instantiated, after the headers of that
// diagram kind's checkers.
#pragma once

#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

#include "analyser/const/ConstantsRegistry.h"
#include "analyser/ctl/CTLTransformations.h"
#include "analyser/ctl/checker/CtlStep.h"
#include "analyser/mcc/MccStep.h"
#include "analyser/mcc/PlaceBounds.h"
#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet_order/OrderingFiles.h"
#include "analyser/process/RSBasedAnalysis.h"
#include "analyser/process/StartUp.h"
#include "common/auxi/AutoTimer.h"
#include "common/auxi/Conversions.h"
#include "common/auxi/LargeStack.h"
#include "common/auxi/OutputToFile.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"

namespace kelvor::process {

namespace detail {

// Runs the analysis on an initialised net, from the net checks to model checking. doProcess sets
// the order: the place ordering gives dict_, the diagram package is initialised with it, then come
// the net interfaces and the diagram of the initial marking. generateRS computes rs_ from that
// diagram, and the place bounds, the output of the diagram, the formula checkers and the state
// space lines read it afterwards. The reachability and CTL steps may use different algorithm
// choices, and forChoice picks the matching interface for each.
template <class DD>
void printSetLine(const char* head, const DD& s) {
  const uint32_t nodes = getNodeNr(s);
  std::cout << head << nodes << " (" << vesk::aux::Sci(nodes, 1) << ") #states " << getStateNr(s) << "\n\n\n";
}

}  // namespace detail

template <class Cfg>
void RSBasedAnalysis<Cfg>::writeConstants() const {
  const auto& constants = kelvor::constants::getConstantRegistry();
  vesk::aux::outputToFile(exportConstants_.getValue(), vesk::aux::MembOut<kelvor::constants::ConstantsRegistry>(
                                                           &constants, &kelvor::constants::ConstantsRegistry::output));
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::doProcess() {
  // Leak detection replaces the rest of the pipeline: it returns before the output files are
  // written and before a diagram exists.
  if (detectLeakTransitions_.getValue()) {
    vesk::aux::AutoTimer timer(std::cout, "", "net analysis time: ", "\n\n");
    analyzeNet(*net_, *m0_);
    return;
  }
  // exportAndl_ can still be set here for an .apnn or .andl file, since doInit exports and stops
  // just for nets that come in the common representation.
  if (!exportPrism_.hasValue() && !exportMrmc_.hasValue() && !exportAndl_.hasValue()) {
    vesk::aux::AutoTimer timer(std::cout, "", "net check time: ", "\n\n");
    checkNet(*net_, *m0_);
  }
  // The constants and orderings are written ahead of the stack check below, so a net with too many
  // places for the diagrams still gets these files.
  if (exportConstants_.hasValue()) writeConstants();
  if (porderWrite_.hasValue())
    vesk::aux::outputToFile(porderWrite_.getValue(),
                            vesk::aux::MembOut<PlaceOrdering>(plOrder_.get(), &PlaceOrdering::outputNames));
  if (torderWrite_.hasValue())
    vesk::aux::outputToFile(torderWrite_.getValue(),
                            vesk::aux::MembOut<TransOrdering>(trOrder_.get(), &TransOrdering::outputNames));

  // The diagram operations recurse once per place: a net the stack cannot
  // carry ends here with a message instead of a crash.
  if (static_cast<std::size_t>(net_->getNrPlaces()) > vesk::aux::stackLeft() / vesk::aux::kStackPerLevel)
    throw vesk::exc::Exc(VESK_HERE, "the net has " + std::to_string(net_->getNrPlaces()) +
                                        " places, more diagram levels than the stack holds");
  // Level layout follows the place ordering, so plOrder_ must be set. dict_ keeps the ownership,
  // as DD::init receives a plain pointer.
  dict_ = Cfg::NetCfg::genDict(*plOrder_);
  {
    vesk::aux::AutoTimer timer(std::cout, "", "init dd package: ", "\n\n");
    DD::init(dict_.get(), memoryDD_.getValue()->params);
  }
  netDDs_ = std::make_unique<kelvor::dd_alg::NetInterfaces<NetDD>>(*net_, *plOrder_, *trOrder_, *builder_);
  // The diagram would silently hold wrapped-around token counts.
  const auto factor = static_cast<uint32_t>(multiplyM0_.getValue());
  for (const kelvor::ptnet::Place* p : net_->getPlaces()) {
    // The product is formed in 64 bits so that the overflow can be seen. With 3000000000 tokens
    // and a factor of 2 it is 6000000000 and the run ends here; in 32 bits it would have wrapped
    // to 1705032704 and passed. A factor of 0 passes and gives 0 tokens. Negative factors were
    // refused by checkOptions, so the cast above keeps the value.
    if (static_cast<uint64_t>(m0_->getNrTokens(p)) * factor > std::numeric_limits<uint32_t>::max())
      throw vesk::exc::Exc(VESK_HERE, "--" + multiplyM0_.getShortcut() + "=" + std::to_string(factor) +
                                          " makes the tokens of the place " + p->getName() + " exceed 4294967295");
  }
  m0DD_ = Cfg::NetCfg::makeDD(*m0_, *net_, factor);

  generateRS();

  if (writeDot_.hasValue()) writeDot(writeDot_.getValue(), rs_);
  if (writeNodesPerLevel_.hasValue()) outputNodesPerLevel(writeNodesPerLevel_.getValue(), rs_);

  computePlacesBounds();
  if (ctlFile_.hasValue()) {
    MESSAGE("\nstarting CTL model checker");
    MESSAGE("\n--------------------------\n\n");
    preCheckFormulas();
  }
  // The checked options get their last say once the reachability set and the analyses on it are
  // done. If one objects, model checking and the statistics are skipped.
  if (!lastCheck()) return;
  if (ctlFile_.hasValue()) modelCheckingCTL();
  // checkOptions refuses a CTL file together with an MCC file, so ctlFormulas_ is checked in one
  // of the two branches, not in both. A formula file takes precedence over plain MCC mode, whose
  // state space lines are printed when no such file is given.
  if (mccFile_.hasValue()) {
    MESSAGE("\nstarting MCC model checker");
    MESSAGE("\n--------------------------\n\n");
    preCheckFormulas();
    modelCheckingCTL();
  } else if (mccMode_.getValue()) {
    printStateSpaceLines();
  }
  if (mccFile_.hasValue() || mccMode_.getValue()) DD::printStatistics(std::cout);
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::generateRS() {
  std::shared_ptr<ReachAlgoGen> choice = rsAlgorithm_.getValue();
  NetDD& netDD = netDDs_->forChoice(*choice);
  std::unique_ptr<ReachAlgo> algorithm = choice->getReachAlgorithm(netDD, showIt(showIt_, *choice));
  try {
    vesk::aux::AutoTimer timer(std::cout, "", "\nRS generation: ", "\n\n");
    rs_ = algorithm->fwdReach(m0DD_);
  } catch (...) {
    // Shows how far the computation came before it was stopped, then lets the exception go on. rs_
    // has not been assigned in this case, so the size is taken from the set the interface computed
    // last.
    detail::printSetLine("\n-> last computed set: #nodes ", netDD.getLastComputed());
    throw;
  }
  detail::printSetLine("\n-> reachability set: #nodes ", rs_);
  // The interface gets the finished set before analyzeRS runs. The algorithm object is still alive
  // there and is passed on to the analyses.
  netDD.assignRS(rs_);
  analyzeRS(*algorithm);
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::analyzeRS(ReachAlgo& algorithm) {
  for (auto& option : analysisOptions_) {
    // An analysis runs when the user asked for it; a default value alone does not start it.
    if (!option->explicitlySet()) continue;
    vesk::aux::AutoTimer timer(std::cout, "", option->getDesc() + ": ", "\n\n");
    option->analyze(m0DD_, rs_, algorithm, std::cout);
  }
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::computePlacesBounds() {
  kelvor::mcc::computePlacesBounds(rs_, *builder_);
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::preCheckFormulas() {
  kelvor::ctl::preCheckFormulas<NetDD, Atom>(ctlFormulas_, std::cout);
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::modelCheckingCTL() {
  std::shared_ptr<ReachAlgoGen> choice = ctlRsAlgorithm_.getValue();
  const uint32_t interval = showIt(ctlShowIt_, *choice);
  // The choice and the interval come from the CTL options in both branches. The MCC checker also
  // takes mccIds_, the identifiers read along with the formulas.
  if (mccFile_.hasValue()) {
    kelvor::mcc::modelCheckMCC<NetDD, Atom>(*choice, netDDs_->forChoice(*choice), interval, m0DD_, rs_, ctlFormulas_,
                                            mccIds_, std::cout, startUp);
  } else {
    kelvor::ctl::modelCheckCTL<NetDD, Atom>(*choice, netDDs_->forChoice(*choice), interval, m0DD_, rs_, ctlFormulas_,
                                            std::cout);
  }
}

// Counts the state transitions inside s without listing them: for a transition, the markings of s
// that lead back into s are found by firing it backwards from s and intersecting the result with
// s.
template <class Cfg>
vesk::aux::LongInt RSBasedAnalysis<Cfg>::calcStateTransitions(DD s) {
  // The count is a sum over the transitions, so any ordering will do.
  NetDD& netDD = netDDs_->any();
  vesk::aux::LongInt total(0u);
  for (uint32_t i = 0; i < netDD.getTrOrder().size(); ++i) {
    VESK_POLL_INTERRUPT();
    const auto& record = netDD.getTrDetails(i);
    // A multiplicity of 0 would add nothing, so the costly firing is spared. Records with an empty
    // al are left out of the sum as well.
    if (record.multiplicity == 0 || record.al->size() == 0) continue;
    // The markings of s from which the transition leads back into s.
    vesk::aux::LongInt n = getStateNr(intsec(fireAL(s, record.revAl), s));
    // One record can stand for several transitions. With 5 markings found and a multiplicity of 2,
    // it adds 10 to the total.
    n *= record.multiplicity;
    total += n;
  }
  return total;
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::printStateSpaceLines() {
  // Computes and prints one value under its own exception handling. A failure gives -1 on that
  // line and a message on the error stream, and the remaining lines are still attempted.
  auto line = [](const char* key, const char* errorText, auto compute) {
    std::string value;
    try {
      value = compute();
    } catch (const std::exception& e) {
      value = "-1";
      std::cerr << errorText << "\n" << e.what() << "\n";
    } catch (...) {
      value = "-1";
      std::cerr << errorText << "\n";
    }
    // Flushed at once, so that a finished value is out even if a later computation ends the
    // process.
    std::cout << key << " " << value << " TECHNIQUES SEQUENTIAL_PROCESSING DECISION_DIAGRAMS UNFOLDING_TO_PT"
              << "\n"
              << std::flush;
  };
  line("\nSTATE_SPACE STATES", "\n error computing # of states", [&] { return getStateNr(rs_).toString(false); });
  line("\nSTATE_SPACE MAX_TOKEN_IN_PLACE", "\n error computing max # of tokens on a place",
       [&] { return std::to_string(getMaxVal(rs_)); });
  line("\nSTATE_SPACE MAX_TOKEN_PER_MARKING", "\n error computing max # of tokens in a marking",
       [&] { return getMaxState(rs_).toString(false); });
  line("\nSTATE_SPACE TRANSITIONS", "\n error computing # of state transitions",
       [&] { return calcStateTransitions(rs_).toString(false); });
}

}  // namespace kelvor::process
