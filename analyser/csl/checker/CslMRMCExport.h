// Writes CSL formulas for the MRMC model checker instead of checking them:
// the command file (formulas in MRMC syntax), the state labels, the state
// rewards and the descriptions of the atomic labels. The transition file
// comes from the chain export.
//
// Every atom occurrence gets a label of its own, numbered across all
// formulas of one export; label 0 is init and the one after the last atom
// is deadlock. A refusal ends the run through ERROR after the streams are
// flushed; the driver writes into memory, so that a refusal leaves no file.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analyser/csl/CSLFormula.h"
#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/dd_alg/ReachAlgo.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_functions/NetFunctions.h"
#include "analyser/options/LINSolverGen.h"
#include "common/formula/HeapRecursion.h"
#include "common/formula/ILFormula.h"
#include "common/idd/Idd.h"

namespace kelvor::csl {

class CslMRMCExport {
 public:
  using NetDD = kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>;
  using Formula = CSLFormula<vesk::il::ILFormula>;
  using FormulaList = std::list<Formula>;
  using Chain = kelvor::ctmc::FiniteCTMCModel;

  // The algorithm's net interface must have the reachable states assigned;
  // everything given must outlive the writer.
  CslMRMCExport(Chain& chain, const kelvor::options::LINSolverGen& solver, kelvor::dd_alg::ReachAlgo<NetDD>& algorithm,
                std::ostream& messages, std::ostream& formulas, std::ostream& labels, std::ostream& rewards,
                std::ostream& descriptions);
  CslMRMCExport(const CslMRMCExport&) = delete;
  CslMRMCExport& operator=(const CslMRMCExport&) = delete;

  // The whole command file and the label file.
  void exportFormulas(const FormulaList& list);
  // Whether a reward-bounded formula wrote the state rewards: MRMC reads
  // them only in its csrl logic.
  bool rewardsWritten() const { return rewardsWritten_; }

 private:
  using Blocks = Chain::Blocks;
  using Structure = std::pair<Blocks, Blocks>;
  enum class Kind { State, Path, RewardPath };
  // One pending piece of the formula text: the heap walk keeps formulas of
  // any depth off the machine stack.
  struct Frame {
    Frame(Formula formula, Kind k) : f(std::move(formula)), kind(k) {}
    Formula f;
    Kind kind;
    int stage = 0;
    // Reward paths: the structure and its name.
    const Structure* structure = nullptr;
    std::string name;
    double t1 = 0, t2 = 0, r1 = 0, r2 = 0;
  };
  using Step = vesk::formula::Step<Frame, int>;

  void exportFormula(const Formula& f);
  Step stateStep(Frame& fr);
  Step pathStep(Frame& fr);
  Step rewardPathStep(Frame& fr);
  void exportProbBound(const Formula& bound);
  void exportRewards(const Structure& structure, const std::string& name);
  // A new label for the atom: its reachable states.
  vesk::idd::Idd evalAtomic(const vesk::il::ILFormula& a);
  // The reachable states of a comparison of two functions.
  vesk::idd::Idd exportAtomic(const Formula& comparison);
  const Structure& structureOf(const Formula& f) const;
  // The threshold of a probability or steady-state bound, with the named
  // functions substituted.
  void requireThreshold(const Formula& bound) const;
  // The value of a bound function, which may not read a place; 0 without.
  double boundValue(vesk::functions::Function* f, const char* placeMessage) const;
  void addLabel(const vesk::idd::Idd& states, unsigned label);
  void writeLabels();

  // Flushes the files, then ends the run with the message.
  [[noreturn]] void refuse(const std::string& message) const;

  Chain& chain_;
  const vesk::idd::Idd initial_;
  const vesk::idd::Idd reachable_;
  const kelvor::options::LINSolverGen& solver_;
  kelvor::dd_alg::ReachAlgo<NetDD>& algorithm_;
  kelvor::net_functions::NetFunctionInterface<NetDD, vesk::functions::Function> binding_;
  const std::vector<uint32_t> maxVals_;
  std::ostream& messages_;
  std::ostream& formulas_;
  std::ostream& labels_;
  std::ostream& rewards_;
  std::ostream& descriptions_;
  unsigned labelCounter_ = 0;
  std::map<unsigned, vesk::idd::Idd> labelMap_;
  // 1-based state number -> its labels in the order given.
  std::map<uint64_t, std::vector<unsigned>> stateLabels_;
  // MRMC reads one reward per state: the structure written, if any.
  std::string rewardStructure_;
  bool rewardsWritten_ = false;
};

}  // namespace kelvor::csl
