// A small net read from ANDL text with the interval package set up on its
// plain orders (small memory preset), and an explicit CTL oracle: the
// reachable markings by explicit firing, every operator by its own explicit
// fixpoint on them (no normalisation).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analyser/ctl/CTLFormula.h"
#include "analyser/ctl/CTLLabel.h"
#include "analyser/ctl/reader/CTLParser.h"
#include "analyser/dd_memory/IddMemoryPresets.h"
#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/ptnet/Firing.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet/Trans.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "analyser/net_functions/NetFunctions.h"
#include "common/dd/BasicDictionary.h"
#include "common/formula/ILFormula.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/Idd.h"
#include "common/idd/Unio.h"
#include "support/TempDir.h"

namespace kelvor::test {

using IddNetDD = kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>;
using F = kelvor::ctl::CTLFormula<vesk::il::ILFormula>;
using Marking = std::vector<uint32_t>;
using States = std::set<Marking>;

// The preset is chosen by parsing its option text, then returned by value, so nothing refers to
// the local option afterwards.
inline vesk::idd::IDDInit smallPreset() {
  kelvor::dd_memory::IddMemoryOption option("memory-dd", "memory preset");
  kelvor::dd_memory::addIddMemoryPresets(option);
  option.onParse("0");
  return option.getValue()->params;
}

class CtlWorld {
 public:
  // The steps depend on each other: the net is parsed from the written file, the orderings need
  // its counts, the dictionary needs the place ordering and the package needs the dictionary.
  // explore() needs only the net and fills the explicit side.
  explicit CtlWorld(const std::string& andl) : builder(vesk::functions::fReg()), parser(builder), ctlParser(&parser) {
    const std::string path = dir.file("net.andl");
    writeFile(path, andl);
    net.reset(kelvor::ptnet::parseANDL(&parser, path));
    plOrder = std::make_unique<kelvor::ptnet::PlaceOrdering>(net->getNrPlaces());
    for (uint32_t i = 0; i < net->getNrPlaces(); ++i) plOrder->assign(i, net->getPlaces()[i]);
    trOrder = std::make_unique<kelvor::ptnet::TransOrdering>(net->getNrTrans());
    for (uint32_t i = 0; i < net->getNrTrans(); ++i) trOrder->assign(i, net->getTrans()[i]);
    dict = kelvor::ptnet_idd::PTNetIddConfig::genDict(*plOrder);
    vesk::idd::Idd::init(dict.get(), smallPreset());
    explore();
  }

  vesk::idd::Idd m0() const {
    return kelvor::ptnet_idd::PTNetIddConfig::makeDD(kelvor::ptnet::PTNetBasicMarking(*net), *net, 1);
  }
  vesk::idd::Idd asDD(const States& states) const {
    // Starts from a default-constructed diagram, which is also the result for an empty set, and
    // adds one marking at a time.
    vesk::idd::Idd s;
    for (const Marking& m : states)
      s = vesk::idd::unio(s, kelvor::ptnet_idd::PTNetIddConfig::makeDD(marking(m), *net, 1));
    return s;
  }
  F parse(const std::string& text) { return ctlParser.parseCTLStr(text); }

  // --- the oracle ---
  States sat(const F& f) {
    using T = F::TType;
    const auto* rep = f.getRep();
    // Both operands are evaluated on call, so a unary operator never asks for a right child. Each
    // call repeats the whole recursion below it, which is why operators that use an operand twice
    // store it first.
    auto d = [&] { return sat(F(rep->getDown())); };
    auto r = [&] { return sat(F(rep->getRight())); };
    switch (f.getToken()) {
      case T::ATOM: return where([&](const Marking& m) { return atom(f.getAtomic(), m); });
      case T::COMPARISON: return comparison(F(rep->getDown()));
      case T::NEG: return minus(all, d());
      case T::AND: return meet(d(), r());
      case T::OR: return join(d(), r());
      // Complements are taken within the reachable markings, so a negation never yields an
      // unreachable one.
      case T::IMP: return join(minus(all, d()), r());
      case T::RIMP: return join(d(), minus(all, r()));
      case T::EQV: {
        const States a = d();
        const States b = r();
        // Markings in both sets, plus those in neither. With all = {1,2,3,4}, a = {1,2} and b =
        // {2,3} this gives {2} joined with {4}; XOR below gives {1,3}.
        return join(meet(a, b), minus(minus(all, a), b));
      }
      case T::XOR: {
        const States a = d();
        const States b = r();
        return minus(join(a, b), meet(a, b));
      }
      case T::EX: return ex(d());
      // A dead marking has no successor to fail the test, so it satisfies AX of anything, while EX
      // never holds there.
      case T::AX: {
        const States a = d();
        return where([&](const Marking& m) {
          for (const Marking& n : succ.at(m))
            if (!a.count(n)) return false;
          return true;
        });
      }
      case T::EU: return eu(d(), r());
      case T::EF: return eu(all, d());
      case T::AU: return au(d(), r());
      // A dead marking satisfies AF only if the operand already holds in it, because au() adds no
      // dead marking.
      case T::AF: return au(all, d());
      case T::EG: return eg(d());
      case T::ER: return release(d(), r(), false);
      case T::AR: return release(d(), r(), true);
      case T::AG: {
        // Every marking reachable from m satisfies the operand.
        const States bad = eu(all, minus(all, d()));
        // The bad set includes the violating markings themselves, since eu() starts from its right
        // side.
        return minus(all, bad);
      }
      case T::DEADLOCK: return where([&](const Marking& m) { return succ.at(m).empty(); });
      case T::IS_FIREABLE: {
        // The cast is unchecked: it relies on a fireability node carrying a CTLLabel, whose left
        // function holds the transition's name as its variable name.
        const auto& label = static_cast<const kelvor::ctl::CTLLabel<vesk::il::ILFormula>&>(*rep->getLabel());
        const kelvor::ptnet::Trans* t = net->findTransByName(label.getLeftFunction()->getVarName());
        // Enabledness is computed afresh from the marking because succ records target markings but
        // not which transition led to them.
        return where([&](const Marking& m) { return kelvor::ptnet::isEnabled(*t, marking(m)); });
      }
      // An operator without a case ends the evaluation with a thrown std::string instead of giving
      // a wrong set.
      default: throw std::string("oracle: unexpected token");
    }
  }

  // Members are initialised in declaration order. The parser is built from builder and ctlParser
  // from the parser's address, so these three must keep their order.
  TempDir dir;
  vesk::functions::SIMFunctionBuilder builder;
  vesk::functions::BisonFunctionParser parser;
  kelvor::ctl_il::CTLParser ctlParser;
  std::unique_ptr<kelvor::ptnet::PTNet> net;
  std::unique_ptr<kelvor::ptnet::PlaceOrdering> plOrder;
  std::unique_ptr<kelvor::ptnet::TransOrdering> trOrder;
  std::unique_ptr<vesk::dd::BasicDictionary> dict;
  // The universe for every complement and filter below; complete once the constructor has run.
  States all;
  // Has an entry for each marking in all, with an empty list for a dead one, so at() can be used
  // on any reachable marking. Two transitions with the same effect leave a duplicate successor,
  // which does not change the fixpoints.
  std::map<Marking, std::vector<Marking>> succ;

 private:
  // Entry i of the vector belongs to the place at position i of getPlaces(), the same layout
  // explore() writes.
  kelvor::ptnet::PTNetBasicMarking marking(const Marking& m) const {
    kelvor::ptnet::PTNetBasicMarking mk(*net);
    for (uint32_t i = 0; i < m.size(); ++i) mk.setNrTokens(net->getPlaces()[i], m[i]);
    return mk;
  }

  // Worklist search from the initial tokens. It ends only if the net has finitely many reachable
  // markings, so test nets must be bounded.
  void explore() {
    Marking start;
    for (const kelvor::ptnet::Place* p : net->getPlaces()) start.push_back(p->getTokens());
    std::vector<Marking> pending{start};
    all.insert(start);
    while (!pending.empty()) {
      const Marking m = pending.back();
      pending.pop_back();
      // The lookup creates the entry even if no transition is enabled; without it a dead marking
      // would make succ.at() throw.
      std::vector<Marking>& next = succ[m];
      for (const kelvor::ptnet::Trans* t : net->getTrans()) {
        // Firing changes the marking in place, so each transition starts from a new copy of m.
        kelvor::ptnet::PTNetBasicMarking mk = marking(m);
        if (!kelvor::ptnet::isEnabled(*t, mk)) continue;
        kelvor::ptnet::fire(*t, mk);
        Marking n;
        for (const kelvor::ptnet::Place* p : net->getPlaces()) n.push_back(mk.getNrTokens(p));
        next.push_back(n);
        // The edge is recorded above in any case, but only a marking seen for the first time is
        // queued, so cycles end.
        if (all.insert(n).second) pending.push_back(n);
      }
    }
  }

  template <class P>
  States where(P pred) const {
    States out;
    for (const Marking& m : all)
      if (pred(m)) out.insert(m);
    return out;
  }
  static States meet(const States& a, const States& b) {
    States out;
    for (const Marking& m : a)
      if (b.count(m)) out.insert(m);
    return out;
  }
  static States join(States a, const States& b) {
    a.insert(b.begin(), b.end());
    return a;
  }
  static States minus(const States& a, const States& b) {
    States out;
    for (const Marking& m : a)
      if (!b.count(m)) out.insert(m);
    return out;
  }
  States ex(const States& a) const {
    return where([&](const Marking& m) {
      for (const Marking& n : succ.at(m))
        if (a.count(n)) return true;
      return false;
    });
  }
  // Least fixpoint of b or (a and EX z).
  States eu(const States& a, const States& b) const {
    // On a chain m0, m1, m2 with b = {m2} and a = {m0, m1}, z grows to {m1, m2}, then to all
    // three, and the third round changes nothing.
    States z = b;
    for (;;) {
      const States next = join(b, meet(a, ex(z)));
      if (next == z) return z;
      z = next;
    }
  }
  // Least fixpoint of b or (a and not dead and every successor in z).
  States au(const States& a, const States& b) const {
    States z = b;
    for (;;) {
      States next = z;
      for (const Marking& m : a) {
        const auto& s = succ.at(m);
        // Starting from false for a dead marking keeps it out unless it is in b. A marking that
        // loops on itself outside b is never added either, as its successor is not yet in z.
        bool allIn = !s.empty();
        for (const Marking& n : s) allIn = allIn && z.count(n) > 0;
        if (allIn) next.insert(m);
      }
      if (next == z) return z;
      z = next;
    }
  }
  // Greatest fixpoint of a and (EX z or dead): a dead marking of a stays.
  States eg(const States& a) const {
    // Shrinks from a: for m0 leading to a dead m1, a = {m0} ends empty, while a = {m0, m1} keeps
    // both.
    States z = a;
    for (;;) {
      States next;
      for (const Marking& m : z) {
        const auto& s = succ.at(m);
        bool keep = s.empty();
        for (const Marking& n : s) keep = keep || z.count(n) > 0;
        if (keep) next.insert(m);
      }
      if (next == z) return z;
      z = next;
    }
  }

  // Greatest fixpoint of b and (a or dead or some successor in z), or with
  // all, every successor in z: b holds up to and with the first a, or for
  // ever, on some path (on every path).
  States release(const States& a, const States& b, bool all) const {
    States z = b;
    for (;;) {
      States next;
      for (const Marking& m : z) {
        const auto& s = succ.at(m);
        // The parameter all hides the member set here. It also gives the start value for the loop
        // below: true when every successor must be in z, false when one is enough.
        bool keep = a.count(m) > 0 || s.empty() || all;
        // Where a holds or the marking is dead, b alone decides, so the successors are not
        // consulted.
        if (!a.count(m) && !s.empty()) {
          for (const Marking& n : s) keep = all ? keep && z.count(n) > 0 : keep || z.count(n) > 0;
        }
        if (keep) next.insert(m);
      }
      if (next == z) return z;
      z = next;
    }
  }

  uint32_t tokens(const std::string& place, const Marking& m) const {
    // Relies on a place's getIdx() being its position in getPlaces(), the order in which markings
    // are stored.
    return m.at(net->findPlaceByName(place)->getIdx());
  }
  bool atom(const vesk::il::ILFormula& a, const Marking& m) const {
    using T = vesk::il::ILFormula;
    auto sub = [&](const vesk::formula::FormulaRep* r) { return atom(T(r), m); };
    switch (a.getToken()) {
      case T::FALSE_: return false;
      case T::TRUE_: return true;
      case T::VAR_IN: {
        const uint32_t v = tokens(a.getName(), m);
        // The upper bound is exclusive: lower 2 and upper 4 accept 2 and 3 tokens.
        return a.getInterval().lower <= v && v < a.getInterval().upper;
      }
      case T::EQ: return tokens(a.getName(), m) == a.getVal();
      case T::NEQ: return tokens(a.getName(), m) != a.getVal();
      case T::GE: return tokens(a.getName(), m) >= a.getVal();
      case T::LE: return tokens(a.getName(), m) <= a.getVal();
      case T::LT: return tokens(a.getName(), m) < a.getVal();
      case T::GT: return tokens(a.getName(), m) > a.getVal();
      case T::NEG: return !sub(a.getRep()->getDown());
      case T::AND: return sub(a.getRep()->getDown()) && sub(a.getRep()->getRight());
      case T::OR: return sub(a.getRep()->getDown()) || sub(a.getRep()->getRight());
      default: throw std::string("oracle: unexpected atom");
    }
  }
  // Both functions evaluated in doubles on each marking.
  States comparison(const F& cmp) {
    const auto& label = static_cast<const kelvor::ctl::CTLLabel<vesk::il::ILFormula>&>(*cmp.getRep()->getLabel());
    kelvor::net_functions::NetFunctionBinding binding(*net, *plOrder, *trOrder, builder);
    vesk::functions::Function* f = label.getLeftFunction();
    vesk::functions::Function* g = label.getRightFunction();
    // Both functions are prepared once, before their arguments are created and before any marking
    // is evaluated.
    for (vesk::functions::Function* h : {f, g}) {
      h->substituteFunctions(builder.registry());
      binding.processRegularExpressions(h);
      binding.setPlaceIds(*h);
    }
    std::unique_ptr<vesk::functions::FunctionArgument> af(f->createFunctionArgument());
    std::unique_ptr<vesk::functions::FunctionArgument> ag(g->createFunctionArgument());
    const int op = cmp.getToken();
    return where([&](const Marking& m) {
      for (uint32_t i = 0; i < m.size(); ++i) {
        // Argument slots follow the place ordering, markings the net's own order. The two agree
        // under the plain ordering set up here, but the lookup keeps this right for another. Every
        // slot is overwritten per marking, so the arguments can be reused.
        af->set(m[i], plOrder->getIdx(net->getPlaces()[i]));
        ag->set(m[i], plOrder->getIdx(net->getPlaces()[i]));
      }
      const double x = f->compute(af.get(), 0);
      const double y = g->compute(ag.get(), 0);
      // Any token without its own case counts as "not equal", so a new comparison operator must be
      // added here.
      switch (op) {
        case F::LT: return x < y;
        case F::LE: return x <= y;
        case F::GT: return x > y;
        case F::GE: return x >= y;
        case F::EQ: return x == y;
        default: return x != y;
      }
    });
  }
};

}  // namespace kelvor::test
