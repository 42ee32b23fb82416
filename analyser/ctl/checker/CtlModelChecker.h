// Symbolic CTL model checking on a reachability set. Every subformula
// becomes the set of reachable markings that satisfy it; EX and EG work on
// the pre-image of the net interface, E[ U ] on the limited backward search
// of the chosen reachability algorithm, comparisons of functions on the
// diagram package's function abstraction (cached by the comparison's text).
//
// NetDD is a net interface (ALBasedNetDDInterface over a net configuration),
// Atom the state-formula type of its diagram kind; CtlDDOps<DD> supplies
// what differs between the kinds.
//
// The algorithm, its net interface and the net must outlive the checker.
#pragma once

#include <cstdint>
#include <iostream>
#include <list>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "analyser/ctl/CTLFormula.h"
#include "analyser/ctl/CTLLabel.h"
#include "analyser/ctl/CTLTransformations.h"
#include "analyser/ctl/checker/CtlDDOps.h"
#include "analyser/ctl/checker/UnsupportedFormulaExc.h"
#include "analyser/dd_alg/ReachAlgo.h"
#include "analyser/net/ptnet/Firing.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net_functions/NetFunctions.h"
#include "common/auxi/AutoTimer.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/formula/HeapRecursion.h"
#include "common/functions/Function.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/eval/Comparison.h"

namespace kelvor::ctl {

template <class NetDD, class Atom>
class CtlModelChecker {
 public:
  using DD = typename NetDD::DD;
  using Cfg = typename NetDD::Config;
  using Ops = CtlDDOps<DD>;
  using Formula = CTLFormula<Atom>;
  using FormulaList = std::list<Formula>;
  using Algorithm = kelvor::dd_alg::ReachAlgo<NetDD>;
  using Binding = kelvor::net_functions::NetFunctionInterface<NetDD, vesk::functions::Function>;

  CtlModelChecker(const DD& initial, const DD& reachable, Algorithm& algorithm, std::ostream& out)
      : init_(initial),
        rs_(reachable),
        alg_(algorithm),
        netDD_(&algorithm.getNetDD()),
        out_(out),
        binding_(netDD_->getNet(), netDD_->getPlOrder(), netDD_->getTrOrder(), netDD_->getBuilder()),
        maxVals_(Ops::maxVals(reachable)),
        idleTrans_(hasIdleTransition(*netDD_)) {
    cache_.max_load_factor(1.0);
  }
  CtlModelChecker(const CtlModelChecker&) = delete;
  CtlModelChecker& operator=(const CtlModelChecker&) = delete;

  // Checks each formula in order and reports it on the output. A formula of
  // a kind that cannot be evaluated is reported as not computable.
  void check(const FormulaList& formulas) {
    for (const Formula& f : formulas) {
      out_ << "checking: " << *f.getRep() << "\n";
      const Formula n = normalize(f);
      out_ << "normalized: " << *n.getRep() << "\n";
      {
        vesk::aux::AutoTimer timer(out_, "\n", "MC time: ", "\n\n");
        try {
          const DD sat = check(n);
          out_ << (empty(intsec(sat, init_)) ? "-> the formula is FALSE\n" : "-> the formula is TRUE\n");
        } catch (const UnsupportedFormulaExc& e) {
          out_ << "-> the formula cannot be computed: operator " << e.getToken() << " is not supported\n";
        }
      }
      VESK_POLL_INTERRUPT();
    }
  }

  // The reachable markings that satisfy a normalised formula. Operands are
  // checked down first, then right, with the pending nodes on the heap.
  DD check(const Formula& f) {
    return vesk::formula::recurseOnHeap<DD>(CheckFrame{f},
                                            [this](CheckFrame& fr, const DD* sub) { return checkStep(fr, sub); });
  }

  // The reachable markings that satisfy a comparison node (tokens 23 to 28).
  DD abstractAtomic(const Formula& cmp) {
    const int token = cmp.getToken();
    if (token < Formula::LT || token > Formula::NEQ) throw UnsupportedFormulaExc(VESK_HERE, token);
    // Keyed by the text itself: equal texts are equal comparisons.
    std::string key = cmp.getRep()->toString();
    auto hit = cache_.find(key);
    if (hit != cache_.end()) return hit->second;

    const auto& label = labelOf(cmp);
    vesk::functions::Function* f = label.getLeftFunction();
    vesk::functions::Function* g = label.getRightFunction();
    if (f == nullptr || g == nullptr) throw vesk::exc::Exc(VESK_HERE, "comparison without two functions: " + key);
    const vesk::functions::FunctionRegistry& registry = netDD_->getBuilder().registry();
    f->substituteFunctions(registry);
    g->substituteFunctions(registry);
    binding_.processRegularExpressions(f);
    binding_.processRegularExpressions(g);
    binding_.setPlaceIds(*f);
    binding_.setPlaceIds(*g);

    const CmpOp op = static_cast<CmpOp>(token);
    DD r;
    if (f->equals(g)) {
      if (op == CmpOp::LE || op == CmpOp::GE || op == CmpOp::EQ) r = rs_;
    } else if (f->isVariable() && g->isValue()) {
      r = intsec(Ops::placeVsConst(f->getVarName(), op, g->getValue()), rs_);
    } else if (f->isValue() && g->isVariable()) {
      r = intsec(Ops::placeVsConst(g->getVarName(), mirror(op), f->getValue()), rs_);
    } else if (f->isVariable() && g->isVariable()) {
      r = intsec(Ops::placeVsPlace(f->getVarName(), g->getVarName(), op, maxVals_), rs_);
    } else {
      std::set<std::string> names;
      f->getVariables(names);
      g->getVariables(names);
      const DD box = Ops::boundingBox(names, maxVals_, netDD_->getNet());
      r = intsec(compareFunctions(box, op, f, g), rs_);
    }
    cache_[std::move(key)] = r;
    return r;
  }

  // The reachable predecessors of s; with withDead also the dead states of s.
  DD evalEX(const DD& s, bool withDead) {
    DD p = intsec(netDD_->preImg(s), rs_);
    // A transition without arcs is enabled everywhere and leads back.
    if (idleTrans_) p = unio(p, intsec(s, rs_));
    out_ << ".";
    if (withDead) p = unio(p, intsec(s, deadStates()));
    return p;
  }

  // The markings of s from which a path stays in s for ever or ends in a
  // dead state of s.
  DD evalEG(const DD& s) {
    DD z = s;
    DD previous = rs_;
    uint32_t i = 0;
    const uint32_t showIt = alg_.getShowIt();
    while (!equal(z, previous)) {
      previous = z;
      z = intsec(s, evalEX(z, true));
      VESK_POLL_INTERRUPT();
      ++i;
      if (showIt != 0 && i % showIt == 0) out_ << i << ":" << getNodeNr(z);
    }
    out_ << "\nEG iterations: " << i << "\n";
    return z;
  }

  // The reachable dead states, computed once.
  DD deadStates() {
    if (!deadReady_) {
      if (idleTrans_) {
        dead_ = DD();
      } else if (netDD_->isRSAssigned() && equal(netDD_->getReachableStates(), rs_)) {
        dead_ = netDD_->getReachableDeadStates();
      } else {
        dead_ = intsec(netDD_->getPotDeadStates(), rs_);
      }
      deadReady_ = true;
    }
    return dead_;
  }

  // True when every atom names only known places; unknown names go to the
  // error stream. Functions of comparisons are not looked at. Atoms are
  // checked in the order of the text, up to the first with unknown names.
  static bool namesCheck_(const Formula& f, std::ostream& out) {
    (void)out;
    return vesk::formula::allAtoms(f, [](const auto& a) { return Ops::checkNames(a); });
  }

 private:
  // One node of check: its down operand's set once there is one.
  struct CheckFrame {
    Formula f;
    DD a{};
    bool haveA = false;
  };
  using CheckStep = vesk::formula::Step<CheckFrame, DD>;

  CheckStep checkStep(CheckFrame& fr, const DD* sub) {
    const Formula& f = fr.f;
    const vesk::formula::FormulaRep* rep = f.getRep();
    if (rep == nullptr) throw vesk::exc::Exc(VESK_HERE, "empty CTL formula");
    const int token = f.getToken();
    if (sub == nullptr) {
      switch (token) {
        case Formula::ATOM: return CheckStep::done(intsec(Ops::atomDD(f.getAtomic()), rs_));
        case Formula::COMPARISON: {
          const Formula cmp(rep->getDown());
          out_ << "abstracting:  (";
          cmp.getRep()->output(out_);
          out_ << ")\n";
          const DD r = abstractAtomic(cmp);
          out_ << "states: " << getStateNr(r) << "\n";
          return CheckStep::done(r);
        }
        case Formula::NEG:
        case Formula::EX:
        case Formula::EG:
        case Formula::AND:
        case Formula::OR:
        case Formula::EU:
        case Formula::ER: return CheckStep::call(CheckFrame{down(f)});
        case Formula::DEADLOCK: return CheckStep::done(deadStates());
        case Formula::IS_FIREABLE: return CheckStep::done(fireable(f));
        default: std::cout << "type: " << token << "\n"; throw UnsupportedFormulaExc(VESK_HERE, token);
      }
    }
    switch (token) {
      case Formula::NEG: return CheckStep::done(diff(rs_, *sub));
      case Formula::EX: return CheckStep::done(evalEX(*sub, false));
      case Formula::EG: return CheckStep::done(evalEG(*sub));
      default: break;
    }
    if (!fr.haveA) {
      fr.a = *sub;
      fr.haveA = true;
      return CheckStep::call(CheckFrame{right(f)});
    }
    const DD& a = fr.a;
    const DD& b = *sub;
    switch (token) {
      case Formula::AND: return CheckStep::done(intsec(a, b));
      case Formula::OR: return CheckStep::done(unio(a, b));
      // b holds until a and b hold together, or for ever.
      case Formula::ER: return CheckStep::done(unio(alg_.limBwdReach(intsec(a, b), b), evalEG(b)));
      default: return CheckStep::done(alg_.limBwdReach(b, unio(a, b)));  // EU
    }
  }

  static Formula down(const Formula& f) { return Formula(f.getRep()->getDown()); }
  static Formula right(const Formula& f) { return Formula(f.getRep()->getRight()); }
  static const CTLLabel<Atom>& labelOf(const Formula& f) {
    return static_cast<const CTLLabel<Atom>&>(*f.getRep()->getLabel());
  }

  // An empty action list stands both for a transition that can never fire
  // and for one without arcs, which fires everywhere without effect.
  static bool hasIdleTransition(const NetDD& netDD) {
    for (uint32_t i = 0; i < netDD.getTrNr(); ++i) {
      const auto& d = netDD.getTrDetails(i);
      if (d.trans != nullptr && d.al->size() == 0 && !kelvor::ptnet::canNeverFire(*d.trans)) return true;
    }
    return false;
  }

  DD fireable(const Formula& f) {
    const vesk::functions::Function* fn = labelOf(f).getLeftFunction();
    if (fn == nullptr) throw vesk::exc::Exc(VESK_HERE, "IS_FIREABLE without a transition name");
    const kelvor::ptnet::Trans* t = netDD_->getNet().findTransByName(fn->getVarName());
    const uint32_t idx = netDD_->getTrOrder().getIdx(t);
    const auto& d = netDD_->getTrDetails(idx);
    if (d.al->size() == 0) return kelvor::ptnet::canNeverFire(*t) ? DD() : rs_;
    return intsec(Cfg::setEnabled(*d.al), rs_);
  }

 protected:
  // The contest checker answers on the same state.
  DD init_;
  DD rs_;
  bool deadReady_ = false;
  DD dead_;
  Algorithm& alg_;
  NetDD* netDD_;
  std::ostream& out_;
  Binding binding_;
  typename Ops::MaxVals maxVals_;
  std::unordered_map<std::string, DD> cache_;
  bool idleTrans_;
};

}  // namespace kelvor::ctl
