/*
 * Splits the chain into terminal components and adds up what each contributes to the long-run
 * result. compute chooses between the net's graph and the graph of the rates, tests whether one
 * class covers everything, and hands components to the observer, directly or through the
 * decomposer. For a component the observer solves for the steady state inside it and for the
 * probability of reaching it, then combines the two in result. The solves share diag and the
 * result slot of one vector bundle, so that slot is pointed at the current vector before a solver
 * is made, and the solves must run one after the other.
 */
#include "analyser/ctmc/solver/SteadyStateAnalysis.h"

#include <iostream>
#include <memory>

#include "analyser/ctmc/engine/RateGraph.h"
#include "analyser/ctmc/engine/RewardVectors.h"
#include "analyser/ctmc/engine/VanishingPaths.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/ctmc/solver/RateReach.h"
#include "analyser/sidd/Compare.h"
#include "analyser/witness/TerSCCDecomposer.h"
#include "common/auxi/Conversions.h"
#include "common/exc/Messages.h"
#include "common/functions/eval/Comparison.h"
#include "common/idd/Diff.h"
#include "common/idd/Intsec.h"
#include "common/idd/PickState.h"
#include "common/idd/Shape.h"
#include "common/idd/StateNr.h"
#include "common/idd/Unio.h"

namespace kelvor::ctmc {

namespace {

using Vector = ComputationVectors::Vector;
using DD = vesk::idd::Idd;

// Writes v at the given states only and leaves its other entries as they are. The expression may
// read the vector being written, as the accumulating updates below do with result.
template <class E>
void assignOver(FiniteCTMCModel& chain, const DD& states, Vector& v, const E& expression) {
  FiniteCTMCModel::AssignValue<E> f(v, expression);
  chain.getStateIndex().indexedTraverse_(states.getRoot(), chain.getStateIndex().getRoot(), 0, f);
}

unsigned long stateCount(FiniteCTMCModel& chain) { return chain.getStateIndex().getStateNr(); }

}  // namespace

template <class NetDD>
SteadyStateAnalysis<NetDD>::SteadyStateAnalysis(FiniteCTMCModel* m, kelvor::options::LINSolverGen* gen,
                                                kelvor::dd_alg::ReachAlgo<NetDD>* algo, std::ostream& o, uint32_t t,
                                                bool c, const RewardBlocks* r)
    : model(m),
      solverGen(gen),
      reachAlgo(algo),
      out(o),
      threads(t),
      complete(c),
      rewards(r),
      rewardVector_(r != nullptr ? stateCount(*m) : 0, true) {}

template <class NetDD>
void SteadyStateAnalysis<NetDD>::compute(Vector& diag, Vector& result, const DD& states) {
  // Where the chain's rates draw another graph than the net's, the
  // searches and the decomposition follow the rates.
  const RateGraph graph(*model);
  RateReach<NetDD> byRates(reachAlgo->getNetDD(), graph);
  kelvor::dd_alg::ReachAlgo<NetDD>* algo = graph.differs() ? &byRates : reachAlgo;
  const DD rs = model->getReachableStates();
  // The reachable set is closed under firing.
  const DD back = algo->limBwdReachClosed(model->initialStates, rs);
  // A state no rate leaves is absorbing, whatever the net's structure
  // says: where the rates of the transitions the net enables there are 0,
  // where they only lead back to it, or where the only state is dead, the
  // structure's components are not the chain's.
  const DD tangible = model->getTangibleStates();
  // Dead means that the net enables no stochastic transition there. stopped is judged by the rates
  // instead, so zero keeps the states where the net still enables something but no rate leads
  // away.
  const DD dead = vesk::idd::diff(tangible, model->firableStates(rs, tangible, model->getStochasticTransitions()));
  const DD stopped = graph.stopped();
  const DD zero = vesk::idd::diff(stopped, dead);
  // A single dead state trivially reaches the initial states, itself, and would pass as one class;
  // the second half catches that. Other dead states make back smaller than rs and are left to the
  // decomposition.
  const bool stops = !vesk::idd::empty(zero) || (vesk::idd::equal(back, rs) && !vesk::idd::empty(dead));
  // The net reaches every state from the initial ones; the rates may not.
  const bool oneClass = vesk::idd::equal(back, rs) &&
                        (!graph.differs() || vesk::idd::equal(graph.forward(model->initialStates, &rs), rs));
  allReachInitial_ = oneClass && !stops;
  DD relevant = states;
  if (rewards != nullptr) {
    // Cleared first, so that a second compute does not build on the rewards of the one before.
    rewardVector_ = 0.0;
    computeRewards(*model, rewards->second, rewardVector_, 1);
    computeRewards(*model, rewards->first, rewardVector_, 1);
    kelvor::sidd::Compare<Vector, vesk::functions::G<double>> positive(rewardVector_, 0.0);
    // States without reward add nothing to the sums, so dropping them lets whole components be
    // skipped in per-state mode. Complete mode does not use the set.
    relevant = model->getStateIndex().abstract(states, positive);
    std::cout << "States with non-zero reward : " << vesk::idd::getStateNr(relevant) << "\n";
  }
  ComputationVectors vectors;
  vectors.diag = &diag;
  SteadyStateSCCObserver<NetDD> observer(out, model, diag, result, &vectors, solverGen, algo, threads, complete,
                                         &relevant, rewards, &rewardVector_, allReachInitial_, stopped);
  // Must be zero before the first component, since the handlers add to it and states outside
  // terminal components are never written in complete mode.
  result = 0.0;
  kelvor::witness::TerSCCDecomposer<NetDD> byNet;
  RateSCCDecomposer<NetDD> byChain(graph);
  kelvor::witness::TerSCCDecomposer<NetDD>& decomposer = graph.differs() ? byChain : byNet;
  // The reachable set itself is the component: the handler is called directly and no decomposition
  // runs.
  if (allReachInitial_) {
    observer.onTermSCCFound(rs, decomposer);
    return;
  }
  DD rest = rs;
  if (stops) {
    // The stopped states are the dead ones; the rest is decomposed without
    // them, so that no closure passes through one.
    observer.onTrivialTermSCCsFound(stopped, decomposer);
    rest = vesk::idd::diff(rs, stopped);
  }
  // From here on the decomposer calls the observer for what it finds, and result is filled by the
  // time decompose returns. The stopped states were reported above and are no longer in rest, so
  // they are not counted twice.
  decomposer.registerObserver(&observer);
  // No path passes through a dead state, but the net's arcs lead on from
  // one whose rates are all 0 (the chain's edges, which the searches then
  // follow, do not): without those the rest keeps every path between its
  // states.
  decomposer.decompose(rest, *algo, vesk::idd::empty(zero));
  // The last thing found may have been a trivial component, which leaves a line of marks open.
  observer.endMarks();
}

template <class NetDD>
SteadyStateSCCObserver<NetDD>::SteadyStateSCCObserver(std::ostream& o, FiniteCTMCModel* m, Vector& d, Vector& r,
                                                      ComputationVectors* v, kelvor::options::LINSolverGen* gen,
                                                      kelvor::dd_alg::ReachAlgo<NetDD>* algo, uint32_t t, bool c,
                                                      const DD* rel, const RewardBlocks* rw, Vector* rv, bool all,
                                                      const DD& st)
    : out(o),
      model(m),
      diag(d),
      result(r),
      vectors(v),
      solverGen(gen),
      reachAlgo(algo),
      threads(t),
      complete(c),
      relevant(rel),
      rewards(rw),
      rewardVector(rv),
      allReachInitial(all),
      stopped(st) {}

template <class NetDD>
void SteadyStateSCCObserver<NetDD>::outputSizes(const DD& set) {
  const uint32_t nodes = vesk::idd::getNodeNr(set);
  out << "#nodes " << nodes << " (" << vesk::aux::Sci(nodes, 1) << ") #states " << vesk::idd::getStateNr(set) << "\n\n";
}

// A component that can be left holds no long-run probability, so it is only printed and result
// stays untouched.
template <class NetDD>
bool SteadyStateSCCObserver<NetDD>::onSCCFound(const DD& scc, Decomposer&) {
  marks = false;
  out << "\n-> Found SCC: ";
  outputSizes(scc);
  return true;
}

template <class NetDD>
bool SteadyStateSCCObserver<NetDD>::onTrivialSCCsFound(const DD&, Decomposer&) {
  out << "._";
  marks = true;
  return true;
}

template <class NetDD>
void SteadyStateSCCObserver<NetDD>::endMarks() {
  if (marks) out << "\n";
  marks = false;
}

// Complete mode scales the local steady state by the probability p of getting here from the
// initial states: p 0.25 and a local 0.4 give 0.1. Per-state mode turns this round: the local
// probability q of the states of interest is scaled by each start state's reach probability, so q
// 0.3 and reach 0.5 add 0.15.
template <class NetDD>
bool SteadyStateSCCObserver<NetDD>::onTermSCCFound(const DD& c, Decomposer&) {
  marks = false;
  out << "\n-> Found terminal SCC: ";
  outputSizes(c);
  const unsigned long n = stateCount(*model);
  if (complete) {
    std::cout << " is ergodic ? " << (allReachInitial ? "1" : "0") << "\n";
    // With one class the solve writes straight into result through this alias, and fresh stays
    // empty to save a vector of n entries.
    Vector alias(result, true);
    Vector fresh(allReachInitial ? 0 : n, true);
    Vector& local = allReachInitial ? alias : fresh;
    vectors->result = &local;
    double p = 1;
    // Both solves use local, so p has to be read out before probsInSCC clears it.
    if (!allReachInitial) {
      probToReachSCC(c, local);
      p = initialValue(*model, local);
    }
    MESSAGE("prob %f\n", p);
    probsInSCC(c, local);
    if (rewards != nullptr)
      updateResultRewards(c, local, p);
    else
      updateResultProbs(c, local, p);
    // local ends with this call, so the bundle must not keep pointing at it.
    vectors->result = nullptr;
    return true;
  }
  std::cout << "not complete  is ergodic ? " << (allReachInitial ? "1" : "0") << "\n";
  const DD inside = vesk::idd::intsec(c, *relevant);
  // Without a state of interest q would be 0, so both solves are spared.
  if (vesk::idd::empty(inside)) return true;
  // With rewards, local is overwritten by products and then by reach probabilities, so it cannot
  // share storage with result even for one class.
  const bool inResult = allReachInitial && rewards == nullptr;
  Vector alias(result, true);
  Vector fresh(inResult ? 0 : n, true);
  Vector& local = inResult ? alias : fresh;
  vectors->result = &local;
  probsInSCC(c, local);
  if (rewards != nullptr) {
    // Turns each probability into probability times reward, so that q becomes a reward rate. q
    // must be summed before probToReachSCC reuses local.
    assignOver(*model, c, local, Product{&local, rewardVector});
    const double q = sumOver(*model, inside, local);
    probToReachSCC(c, local);
    for (unsigned long i = 0; i < n; ++i) result[i] += local[i] * q;
  } else {
    const double q = sumOver(*model, inside, local);
    if (allReachInitial) {
      // local is result here: every start state gets the same value q.
      local = q;
    } else {
      probToReachSCC(c, local);
      for (unsigned long i = 0; i < n; ++i) result[i] += local[i] * q;
    }
  }
  vectors->result = nullptr;
  return true;
}

// Each dead state is a component of its own with a local steady state of 1, so one reach solve per
// state is enough. Its value is the reach probability, times its reward if there are rewards.
template <class NetDD>
bool SteadyStateSCCObserver<NetDD>::onTrivialTermSCCsFound(const DD& dead, Decomposer&) {
  marks = false;
  out << "\n-> Found trivial terminal SCCs: ";
  outputSizes(dead);
  const unsigned long n = stateCount(*model);
  if (complete) {
    DD rest = dead;
    while (!vesk::idd::empty(rest)) {
      const DD d = vesk::idd::pickState(rest);
      rest = vesk::idd::diff(rest, d);
      Vector local(n, true);
      probToReachSCC(d, local);
      const double p = initialValue(*model, local);
      MESSAGE("Probability to reach dead state : %f\n", p);
      if (rewards != nullptr) {
        const double r = sumOver(*model, d, *rewardVector);
        MESSAGE("Reward of dead state : %f\n", r);
        // Plain assignment is enough, since no other component contains this state: p 0.3 and
        // reward 2 store 0.6.
        assignStates(*model, d, result, p * r);
      } else {
        assignStates(*model, d, result, p);
      }
      vectors->result = nullptr;
    }
    return true;
  }
  // Each state left out here saves a reach solve; with rewards that includes the dead states
  // without any.
  DD rest = vesk::idd::intsec(dead, *relevant);
  std::cout << vesk::idd::getStateNr(vesk::idd::diff(dead, rest)) << "will be ignored!\n";
  while (!vesk::idd::empty(rest)) {
    const DD d = vesk::idd::pickState(rest);
    rest = vesk::idd::diff(rest, d);
    Vector local(n, true);
    probToReachSCC(d, local);
    double r = 1;
    if (rewards != nullptr) {
      r = sumOver(*model, d, *rewardVector);
      MESSAGE("Reward of dead state : %f\n", r);
    }
    for (unsigned long i = 0; i < n; ++i) result[i] += local[i] * r;
    vectors->result = nullptr;
  }
  return true;
}

template <class NetDD>
void SteadyStateSCCObserver<NetDD>::probToReachSCC(const DD& target, Vector& x) {
  DD yes = target;
  const DD rs = model->getReachableStates();
  // No path passes through a state no rate leaves.
  const DD no = vesk::idd::diff(rs, reachAlgo->limBwdReach(yes, vesk::idd::unio(vesk::idd::diff(rs, stopped), yes)));
  // yes, no and maybe partition the reachable states: of 10 states with 2 in the target and 3 that
  // cannot reach it, 5 remain to be solved for.
  DD maybe = vesk::idd::diff(rs, vesk::idd::unio(yes, no));
  // Without another terminal component every state reaches the target.
  if (vesk::idd::empty(no)) {
    yes = rs;
    maybe = DD();
  }
  // Zero is the final value of the no states and the start value of the maybe states.
  x = 0.0;
  // The solver is built on the bundle, so x has to be in place before getSolver. The callers reset
  // the slot.
  vectors->result = &x;
  std::cout << "yes " << vesk::idd::getStateNr(yes) << " no " << vesk::idd::getStateNr(no) << " maybe "
            << vesk::idd::getStateNr(maybe) << "\n";
  if (vesk::idd::equal(yes, rs)) {
    x = 1.0;
    return;
  }
  // Reach probabilities on one thread.
  std::unique_ptr<SolverB> solver(solverGen->getSolver(model, 1, *vectors, false));
  solver->setTrivialStates(yes);
  solver->setInitialStates(yes);
  // Both sets have known values, so no rate may lead on from them. This changes the exit rates in
  // the shared diag, which probsInSCC has to recompute.
  solver->setAbsorbingStates(vesk::idd::unio(yes, no));
  solver->solve(0);
}

// Solves the homogeneous system from a uniform start over the component and then normalises. The
// start must not be all zero, because the zero vector solves the system too.
template <class NetDD>
void SteadyStateSCCObserver<NetDD>::probsInSCC(const DD& component, Vector& x) {
  x = 0.0;
  std::unique_ptr<SolverB> solver(solverGen->getSolver(model, threads, *vectors, true));
  const double k = vesk::idd::getStateNr(component).toDouble();
  assignStates(*model, component, x, 1.0 / k);
  // Vanishing states take no time and start at 0: with k 4 and one of them vanishing, three states
  // start at 0.25.
  assignStates(*model, vesk::idd::intsec(component, model->getVanishingStates()), x, 0.0);
  // A reach solve may have left exit rates for absorbing states in diag; the empty set recomputes
  // them for the whole chain. The ones for the vanishing states must come after this, or they
  // would be overwritten.
  solver->setAbsorbingStates(DD());
  // Nothing leaves a vanishing state in time: its diagonal must not divide.
  assignStates(*model, model->getVanishingStates(), diag, 1.0);
  solver->solve(0);
  // The solution is fixed only up to a factor: values 0.2 and 0.6 give sigma 0.8 and become 0.25
  // and 0.75.
  const double sigma = sumOver(*model, component, x);
  const unsigned long n = stateCount(*model);
  for (unsigned long i = 0; i < n; ++i) x[i] /= sigma;
}

// With one class local is result already, and adding would double it. Otherwise p times local is
// added over the component alone.
template <class NetDD>
void SteadyStateSCCObserver<NetDD>::updateResultProbs(const DD& component, Vector& local, double p) {
  if (allReachInitial) return;
  assignStates(*model, vesk::idd::diff(model->getReachableStates(), component), local, 0.0);
  assignOver(*model, component, result, ScaledPlus{p, &local, &result});
}

// With one class local shares storage with result, so the product replaces the entry: probability
// 0.4, reward 5 and p 1 must give 2, where adding would give 2.4.
template <class NetDD>
void SteadyStateSCCObserver<NetDD>::updateResultRewards(const DD& component, Vector& local, double p) {
  if (p == 0) return;
  if (allReachInitial)
    assignOver(*model, component, result, ScaledProduct{p, &local, rewardVector});
  else
    assignOver(*model, component, result, ScaledProductPlus{p, &local, rewardVector, &result});
}

// These match the extern declarations in the header; a further net interface needs an entry in
// both places.
template class SteadyStateAnalysis<FiniteCTMCModel>;
template class SteadyStateAnalysis<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
template class SteadyStateSCCObserver<FiniteCTMCModel>;
template class SteadyStateSCCObserver<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;

}  // namespace kelvor::ctmc

// The chain's instance of the decomposition.
template class kelvor::witness::BaseSCCDecomposer<kelvor::ctmc::FiniteCTMCModel>;
// Stands outside kelvor::ctmc because an explicit instantiation must appear in a namespace that
// encloses its template.
template class kelvor::witness::TerSCCDecomposer<kelvor::ctmc::FiniteCTMCModel>;
