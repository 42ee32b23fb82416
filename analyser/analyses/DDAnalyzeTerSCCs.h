// terminal-sccs: decomposes the reachability set into its terminal strongly
// connected components and, by sub-option, lists the pieces, decides
// reversibility and liveness and writes the (not) live transitions.
// Reachable dead states settle reversibility and liveness without a
// decomposition.
#pragma once

#include <memory>

#include "analyser/analyses/DDAnalysisOption.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/options/BasicOption.h"
#include "analyser/witness/BasicSCCObserver.h"
#include "analyser/witness/LivenessSCCObserver.h"
#include "analyser/witness/RevSCCObserver.h"
#include "analyser/witness/TerSCCDecomposer.h"
#include "common/auxi/OutputFile.h"

namespace kelvor::analyses {

// Decides questions about the terminal components of the reachability graph in a single
// decomposition run. onCheck works out which sub-options are in force and must run before analyze,
// because hasDead and analyze read the values it sets. analyze first lets hasDead try to answer
// reversibility and liveness from the dead states alone. For what stays open it registers
// observers with the decomposer, runs it once and then prints what the observers recorded.
// Enumeration is independent of that shortcut and takes place with or without dead states.
template <class NetDD>
class DDAnalyzeTerSCCs : public DDAnalysisOption<NetDD> {
 public:
  using DD = typename NetDD::DD;

  DDAnalyzeTerSCCs(const std::string& name, const std::string& enumName, const std::string& revName,
                   const std::string& liveName, const std::string& liveTransName, const std::string& notLiveTransName)
      : DDAnalysisOption<NetDD>(name),
        enumOpt(enumName, "enumerate terminal SCCs", false, ""),
        revOpt(revName, "analyze net's reversibility using decomposition\ninto terminal SCCs", false, ""),
        liveOpt(liveName, "check net's liveness", false, ""),
        liveTransOpt(liveTransName, "file to write live transitions"),
        notLiveTransOpt(notLiveTransName, "file to write not live transitions") {
    enumOpt.hideOption(true);
    revOpt.hideOption(true);
    // Filled in the body because the base class is constructed before the options exist.
    // Registration, unregistration and the help text all walk this list, so an option missing here
    // is unknown to the command line. The pointers lead into this object, which therefore has to
    // stay where it is while the registry uses them.
    this->depOptions = {&enumOpt, &revOpt, &liveOpt, &liveTransOpt, &notLiveTransOpt};
  }

  std::string getDesc() const override { return "analysis based on terminal SCCs"; }

  bool onCheck(std::ostream&, std::vector<kelvor::options::Option*>&) override {
    const bool anyBool = enumOpt.getValue() || revOpt.getValue() || liveOpt.getValue();
    const bool anyFile = liveTransOpt.hasValue() || notLiveTransOpt.hasValue();
    // The bare switch enumerates.
    if (this->isSet && !anyBool && !anyFile) enumOpt.setValue(true);
    // A sub-option given alone switches the analysis on: with just a file name, isSet is false and
    // anyFile true, so isSet becomes true. Enumeration stays off in that case, as it is implied
    // only by the bare switch.
    if (!this->isSet && (anyBool || anyFile)) this->isSet = true;
    // Both files are derived from the liveness result. Without this, a file name alone would let
    // hasDead return early and leave liveObs null, and no file would be written.
    if (anyFile) liveOpt.setValue(true);
    return true;
  }

  // True when reversibility or liveness was asked for and dead states are
  // reachable; every result has been written then.
  bool hasDead(const DD& reachable, NetDD& netDD, std::ostream& out) const {
    const bool rev = revOpt.getValue();
    const bool live = liveOpt.getValue();
    // Enumeration alone gains nothing from the shortcut, so the dead states are not even
    // requested.
    if (!rev && !live) return false;
    if (empty(netDD.getReachableDeadStates())) return false;
    // A dead initial marking alone is one trivial terminal component: every
    // reachable marking reaches it back.
    if (rev)
      out << (isSingleState(reachable) ? "-> the net is reversible\n\n"
                                       : "-> not reversible: dead states are reachable\n\n");
    // A dead marking enables nothing, so no transition can fire again from there. This holds for a
    // dead initial marking too, which is why liveness, unlike reversibility, has no single-state
    // exception.
    if (live) out << "-> not live: dead states are reachable\n\n";
    const auto& trans = netDD.getNet().getTrans();
    // The selector rejects every transition, so the live file is created but stays empty, while
    // the call below lists all transitions as not live. A file whose option has no value is
    // skipped.
    writeTransFile(
        liveTransOpt, "could not write live transitions to the file: ", out,
        [](const kelvor::ptnet::Trans*) { return false; }, trans);
    writeTransFile(
        notLiveTransOpt, "could not write not live transitions to the file: ", out,
        [](const kelvor::ptnet::Trans*) { return true; }, trans);
    return true;
  }

  void analyze(const DD&, const DD& reachable, kelvor::dd_alg::ReachAlgo<NetDD>& algo, std::ostream& out) override {
    NetDD& netDD = algo.getNetDD();
    // Comes before any registration, since its result decides which observers are needed.
    const bool dead = hasDead(reachable, netDD, out);
    kelvor::witness::TerSCCDecomposer<NetDD> decomposer;
    // The decomposer receives raw pointers, so these owners have to live until decompose has
    // returned. A pointer left null also marks a question that is not to be answered after the
    // run.
    std::shared_ptr<kelvor::witness::BasicSCCObserver<NetDD>> enumObs;
    std::shared_ptr<kelvor::witness::RevSCCObserver<NetDD>> revObs;
    std::shared_ptr<kelvor::witness::LivenessSCCObserver<NetDD>> liveObs;
    if (enumOpt.getValue()) {
      enumObs = std::make_shared<kelvor::witness::BasicSCCObserver<NetDD>>(out);
      decomposer.registerObserver(enumObs.get());
    }
    if (!dead) {
      if (revOpt.getValue()) {
        revObs = std::make_shared<kelvor::witness::RevSCCObserver<NetDD>>();
        decomposer.registerObserver(revObs.get());
      }
      if (liveOpt.getValue()) {
        // The printed verdict needs one flag for the whole net, but the files need a verdict for
        // each transition, so full collection is requested only when a file is named.
        const bool collectAll = liveTransOpt.hasValue() || notLiveTransOpt.hasValue();
        liveObs = std::make_shared<kelvor::witness::LivenessSCCObserver<NetDD>>(netDD, collectAll);
        decomposer.registerObserver(liveObs.get());
      }
    }
    // Observers have to be registered before this call, and their results are read only after it.
    decomposer.decompose(reachable, algo, true);
    // hasDead has already printed the verdicts and written the files.
    if (dead) return;
    if (revObs) out << "-> the net is " << (revObs->reversible ? "reversible\n\n" : "not reversible\n\n");
    if (liveObs) {
      out << "-> the net is " << (liveObs->live ? "live\n\n" : "not live\n\n");
      const auto& trans = netDD.getNet().getTrans();
      const auto& obs = *liveObs;
      // The notLive entries are indexed by position in trOrder, not by net order, hence the lookup
      // through getIdx. The cast gives the lambda a plain bool result whatever element type the
      // container has.
      auto notLive = [&obs](const kelvor::ptnet::Trans* t) { return bool(obs.notLive[obs.trOrder->getIdx(t)]); };
      writeTransFile(
          liveTransOpt, "could not write live transitions to the file: ", out,
          [&](const kelvor::ptnet::Trans* t) { return !notLive(t); }, trans);
      writeTransFile(notLiveTransOpt, "could not write not live transitions to the file: ", out, notLive, trans);
    }
  }

 private:
  // Writes the transitions that `select` picks, in net order, one per line.
  template <class Select, class TransList>
  static void writeTransFile(const kelvor::options::BasicOption<std::string>& opt, const char* failure,
                             std::ostream& out, Select select, const TransList& trans) {
    if (!opt.hasValue()) return;
    const std::string file = opt.getValue();
    vesk::aux::OutputFile f(file);
    // A file that cannot be opened is reported in the normal output and the analysis goes on, so
    // the other file is still attempted.
    if (!f.isOpen()) {
      out << failure << file << "\n";
      return;
    }
    for (const kelvor::ptnet::Trans* t : trans) {
      if (!select(t)) continue;
      t->infoOutput(f.stream());
      f.stream() << "\n";
    }
    f.close();
  }

  kelvor::options::BasicOption<bool> enumOpt;
  kelvor::options::BasicOption<bool> revOpt;
  kelvor::options::BasicOption<bool> liveOpt;
  kelvor::options::BasicOption<std::string> liveTransOpt;
  kelvor::options::BasicOption<std::string> notLiveTransOpt;
};

}  // namespace kelvor::analyses

// The interval instance is compiled once, in the module.
#include "analyser/net_dd/ALBasedNetDDInterface.h"

namespace kelvor::analyses {
// The matching definition is in IddAnalysisOptions.cc, which has to be linked wherever this
// instance is used.
extern template class DDAnalyzeTerSCCs<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}  // namespace kelvor::analyses
