#include "analyser/ltl/checker/LtlTraceEvaluator.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "analyser/ltl/LTLLabel.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"
#include "common/formula/ILFormula.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/eval/Comparison.h"
#include "common/idd/Intsec.h"
#include "common/idd/Neg.h"
#include "common/idd/Unio.h"

namespace kelvor::ltl {

namespace {

using vesk::idd::Idd;

// No further event: the horizon of unbounded operators.
constexpr double never = 4294967295.0;

bool below(double x, double y) { return vesk::functions::L<double>::op(x, y); }
bool above(double x, double y) { return vesk::functions::G<double>::op(x, y); }

template <class Atom>
const LTLLabel<Atom>& labelOf(const LTLFormula<Atom>& f) {
  return static_cast<const LTLLabel<Atom>&>(*f.getRep()->getLabel());
}
template <class Atom>
LTLFormula<Atom> down(const LTLFormula<Atom>& f) {
  return LTLFormula<Atom>(f.getRep()->getDown());
}
template <class Atom>
LTLFormula<Atom> right(const LTLFormula<Atom>& f) {
  return LTLFormula<Atom>(f.getRep()->getRight());
}

template <class Atom>
double lowerBound(const LTLFormula<Atom>& f) {
  return labelOf(f).hasLowerTimeBound() ? labelOf(f).computeLowerTimeBound() : 0.0;
}
template <class Atom>
double upperBound(const LTLFormula<Atom>& f) {
  return labelOf(f).hasUpperTimeBound() ? labelOf(f).computeUpperTimeBound() : 0.0;
}

bool full(const Idd& d) { return d.getRoot() == Idd::ALL; }
Idd truth(bool b) { return Idd(b ? Idd::ALL : Idd::EMPTY); }

// Truncated toward zero and taken modulo 2^32, as a cast from a signed
// integer would; values beyond 64 bits saturate.
uint32_t toUnsigned(double x) {
  const double t = std::trunc(x);
  if (!(std::fabs(t) < 9.2e18)) return t < 0 ? 0 : 4294967295u;
  return static_cast<uint32_t>(static_cast<int64_t>(t));
}

// The state formulas of PLTLc: the constants, and interval atoms, which are
// read on the element's marking by place name.
bool atomHolds(const vesk::il::ILFormula& atom, const vesk::functions::FunctionArgument& marking) {
  using vesk::il::ILFormula;
  if (atom.getRep() == nullptr) return false;
  switch (atom.getToken()) {
    case ILFormula::TRUE_: return true;
    case ILFormula::FALSE_: return false;
    case ILFormula::VAR_IN: {
      const unsigned place = marking.translate(atom.getName());
      if (place == 4294967295u)
        throw vesk::exc::Exc(VESK_HERE, "the place " + atom.getName() + " is not on the trace");
      const uint32_t count = marking.get(place);
      return atom.getInterval().lower <= count && count < atom.getInterval().upper;
    }
    default: throw vesk::exc::Exc(VESK_HERE, "a state formula the trace cannot answer: " + atom.getRep()->toString());
  }
}

template <class Atom>
[[noreturn]] void missingFunction(const LTLFormula<Atom>& f) {
  throw vesk::exc::Exc(VESK_HERE, "the comparison lacks a function: " + f.getRep()->toString());
}

}  // namespace

template <class Atom>
double LtlTraceEvaluator<Atom>::end() const {
  // Without a stop time the formulas need only their first element, which is
  // evaluated as if the run ended at 0.
  const double e = trace_.endTime();
  return e < 0 ? 0.0 : e;
}

template <class Atom>
bool LtlTraceEvaluator<Atom>::advance(size_t& i) {
  if (i + 1 < trace_.size()) {
    ++i;
    return true;
  }
  // The detector ends only the walks of the long run: a formula with an end
  // time of its own runs to it.
  if ((trace_.steadyState() && end() >= never) || trace_.deadlock()) return false;
  if (above(trace_.time(i), end())) return false;
  if (trace_.nextState()) ++i;
  return true;
}

template <class Atom>
typename LtlTraceEvaluator<Atom>::Result LtlTraceEvaluator<Atom>::check(const Formula& f) {
  if (trace_.size() == 0) throw vesk::exc::Exc(VESK_HERE, "no trace to evaluate the formula on");
  switch (f.getToken()) {
    case Formula::PROB_BOUND: return evalLtlForm(right(f), 0);
    case Formula::PROB_QUERY: return evalLtlForm(down(f), 0);
    case Formula::STEADY_BOUND: return evalSteadyState(right(f), 0);
    case Formula::STEADY_QUERY: return evalSteadyState(down(f), 0);
    default: return {0, Idd(Idd::EMPTY)};
  }
}

// The temporal operators judge every element of their window in turn and
// report the furthest element they have read: an operand's position says
// how far it read ahead, nothing of the elements in between.
template <class Atom>
typename LtlTraceEvaluator<Atom>::Result LtlTraceEvaluator<Atom>::evalLtlForm(const Formula& f, size_t i) {
  const auto kind = f.getToken();
  const bool timed = kind >= Formula::NEXT_T && kind <= Formula::GLOBALLY_T;
  const double lo = timed ? lowerBound(f) : 0.0;
  const double hi = timed ? upperBound(f) : 0.0;
  if (kind == Formula::UNTIL || kind == Formula::UNTIL_T) return until(f, i, lo, hi, kind == Formula::UNTIL_T);
  Idd g(kind == Formula::GLOBALLY_T || kind == Formula::GLOBALLY ? Idd::ALL : Idd::EMPTY);
  size_t reached = i;
  for (;;) {
    const double prev = prevTime(i);
    const double cur = trace_.time(i);
    reached = std::max(reached, i);
    if (above(prev, end())) return {reached, g};
    switch (kind) {
      case Formula::ATOM: return {i, truth(atomHolds(f.getAtomic(), trace_.marking(i)))};
      case Formula::VAR_COMPARISON: return {i, abstractAtomic(down(f), right(f), i)};
      case Formula::LT:
      case Formula::LE:
      case Formula::GT:
      case Formula::GE:
      case Formula::EQ:
      case Formula::NEQ: return {i, evalComp(f, i)};
      // Only the last element can be dead: the trace ends there.
      case Formula::DEADLOCK: return {i, truth(trace_.deadlock() && i + 1 == trace_.size())};
      case Formula::NEG: {
        Result r = evalLtlForm(down(f), i);
        return {r.position, vesk::idd::neg(r.domain)};
      }
      case Formula::AND:
      case Formula::OR:
      case Formula::IMP:
      case Formula::RIMP:
      case Formula::EQV: {
        const Result r1 = evalLtlForm(down(f), i);
        const Result r2 = evalLtlForm(right(f), i);
        Idd d;
        switch (kind) {
          case Formula::AND: d = vesk::idd::intsec(r1.domain, r2.domain); break;
          case Formula::OR: d = vesk::idd::unio(r1.domain, r2.domain); break;
          case Formula::IMP: d = vesk::idd::unio(vesk::idd::neg(r1.domain), r2.domain); break;
          case Formula::RIMP: d = vesk::idd::unio(r1.domain, vesk::idd::neg(r2.domain)); break;
          default:
            d = vesk::idd::unio(vesk::idd::intsec(r1.domain, r2.domain),
                                vesk::idd::intsec(vesk::idd::neg(r1.domain), vesk::idd::neg(r2.domain)));
        }
        const size_t position =
            kind == Formula::OR ? std::max(r1.position, r2.position) : std::min(r1.position, r2.position);
        return {position, d};
      }
      case Formula::NEXT_T:
      case Formula::NEXT: {
        if (kind == Formula::NEXT_T && (below(cur, lo) || above(cur, hi))) return {i, Idd(Idd::EMPTY)};
        // At the last element the trace is extended; a step that leaves the
        // considered places alone keeps the position.
        if (i + 1 < trace_.size() || trace_.nextState()) ++i;
        return evalLtlForm(down(f), i);
      }
      case Formula::FINALLY_T:
      case Formula::GLOBALLY_T:
      case Formula::FINALLY:
      case Formula::GLOBALLY: {
        if (kind == Formula::FINALLY_T || kind == Formula::GLOBALLY_T) {
          if (below(cur, lo)) break;
          if (above(prev, hi)) return {reached, g};
        }
        const Result r = evalLtlForm(down(f), i);
        reached = std::max(reached, r.position);
        if (kind == Formula::FINALLY_T || kind == Formula::FINALLY) {
          g = vesk::idd::unio(g, r.domain);
          if (full(g)) return {reached, g};
        } else {
          g = vesk::idd::intsec(g, r.domain);
          if (vesk::idd::empty(g)) return {reached, g};
        }
        break;
      }
      case Formula::FILTER: {
        const Result r = evalLtlForm(right(f), i);
        i = r.position;
        g = r.domain;
        if (!vesk::idd::empty(g)) return evalLtlForm(down(f), i);
        break;
      }
      default: MESSAGE("token = %d\n", static_cast<int>(kind)); break;
    }
    if (!advance(i)) return {std::max(reached, i), g};
  }
}

// The valuations for which ψ holds at some position, with φ at every
// position before it. `waiting` holds those still undecided: φ so far, ψ not
// yet. A valuation that ψ has satisfied stays satisfied when φ fails later.
template <class Atom>
typename LtlTraceEvaluator<Atom>::Result LtlTraceEvaluator<Atom>::until(const Formula& f, size_t i, double lo,
                                                                         double hi, bool timed) {
  const Formula phi = down(f);
  const Formula psi = right(f);
  Idd result(Idd::EMPTY);
  Idd waiting(Idd::ALL);
  size_t reached = i;
  for (;;) {
    const double prev = prevTime(i);
    const double cur = trace_.time(i);
    reached = std::max(reached, i);
    if (above(prev, end())) return {reached, result};
    bool inside = true;
    if (timed) {
      if (below(prev, lo)) {
        const Result r = evalLtlForm(phi, i);
        reached = std::max(reached, r.position);
        waiting = vesk::idd::intsec(waiting, r.domain);
        if (vesk::idd::empty(waiting)) return {reached, result};
      }
      if (below(cur, lo)) {
        inside = false;
      } else if (above(prev, hi)) {
        return {reached, result};
      }
    }
    if (inside) {
      const Result r2 = evalLtlForm(psi, i);
      reached = std::max(reached, r2.position);
      result = vesk::idd::unio(result, vesk::idd::intsec(waiting, r2.domain));
      waiting = vesk::idd::intsec(waiting, vesk::idd::neg(r2.domain));
      if (vesk::idd::empty(waiting)) return {reached, result};
      const Result r1 = evalLtlForm(phi, i);
      reached = std::max(reached, r1.position);
      waiting = vesk::idd::intsec(waiting, r1.domain);
      if (vesk::idd::empty(waiting)) return {reached, result};
    }
    if (!advance(i)) return {std::max(reached, i), result};
  }
}

template <class Atom>
vesk::idd::Idd LtlTraceEvaluator<Atom>::evalComp(const Formula& f, size_t i) {
  const LTLLabel<Atom>& label = labelOf(f);
  if (!label.hasLowerTimeBound() || !label.hasUpperTimeBound()) missingFunction(f);
  vesk::functions::FunctionArgument& marking = trace_.marking(i);
  const double d = label.getLowerTimeBound()->compute(&marking, 0);
  const double e = label.getUpperTimeBound()->compute(&marking, 0);
  using namespace vesk::functions;
  switch (f.getToken()) {
    case Formula::LT: return truth(L<double>::op(d, e));
    case Formula::LE: return truth(LE<double>::op(d, e));
    case Formula::GT: return truth(G<double>::op(d, e));
    case Formula::GE: return truth(GE<double>::op(d, e));
    case Formula::EQ: return truth(EQ<double>::op(d, e));
    default: return truth(NE<double>::op(d, e));
  }
}

template <class Atom>
vesk::idd::Idd LtlTraceEvaluator<Atom>::abstractAtomic(const Formula& reference, const Formula& comparison,
                                                       size_t i) {
  const LTLLabel<Atom>& label = labelOf(comparison);
  if (!label.hasLowerTimeBound()) missingFunction(comparison);
  vesk::functions::Function& function = *label.getLowerTimeBound();
  const double x = function.compute(&trace_.marking(i), 0);
  if (x < 0) out_ << "WARNING t: " << trace_.time(i) << ", f: " << function << " = " << x << "\n";
  const uint32_t variable = down(reference).getAtomic().getVal();
  Idd::EqType code;
  switch (comparison.getToken()) {
    case Formula::LT: code = Idd::LESS; break;
    case Formula::LE: code = Idd::LESS_EQUAL; break;
    case Formula::GT: code = Idd::GREATER; break;
    case Formula::GE: code = Idd::GREATER_EQUAL; break;
    case Formula::EQ: code = Idd::EQUAL; break;
    case Formula::NEQ: code = Idd::NOT_EQUAL; break;
    default: return Idd(Idd::EMPTY);
  }
  return Idd(code, variable, toUnsigned(x));
}

template <class Atom>
typename LtlTraceEvaluator<Atom>::Result LtlTraceEvaluator<Atom>::evalSteadyState(const Formula& f, size_t i) {
  steps_.clear();
  const double horizon = end();
  // A step's share is counted up to the end time only.
  auto record = [&](double b, double c, const Result& r) {
    steps_.push_back({std::min(c, horizon) - std::min(b, horizon), full(r.domain)});
  };
  bool dead = false;
  if (!trace_.steadyState()) {
    double b = 0;
    double c = trace_.time(i);
    while (!above(b, horizon)) {
      record(b, c, evalLtlForm(f, i));
      // A dead run stays where it is: its share is decided there. The flag
      // may have been raised by an earlier formula that read the run ahead,
      // so only the last element is the dead one.
      if (trace_.deadlock() && i + 1 == trace_.size()) {
        dead = true;
        break;
      }
      if (i + 1 < trace_.size()) {
        // Elements an operator inside f has simulated already.
        ++i;
        b = prevTime(i);
        c = trace_.time(i);
      } else {
        b = trace_.time(i);
        if (trace_.nextState()) ++i;
        c = trace_.time(i);
      }
      if (trace_.steadyState()) break;
    }
  } else {
    // An earlier formula of the run has walked it to the steady state: take
    // the elements it left.
    for (; i < trace_.size(); ++i) record(prevTime(i), trace_.time(i), evalLtlForm(f, i));
  }
  runValue_ = steadyStateShare(dead);
  return {0, Idd(Idd::ALL)};
}

// The share of time in which the formula held, after the detector's warm-up
// (one observation per step, so the first steps are skipped); a run too
// short for that counts whole. A run that died inside the horizon is decided
// by its dead marking.
template <class Atom>
double LtlTraceEvaluator<Atom>::steadyStateShare(bool dead) const {
  if (steps_.empty()) return 0;
  if (dead) return steps_.back().held ? 1 : 0;
  size_t first = std::min<size_t>(trace_.warmUp(), steps_.size());
  if (first == steps_.size()) first = 0;
  double total = 0;
  double held = 0;
  for (size_t j = first; j < steps_.size(); ++j) {
    total += steps_[j].duration;
    if (steps_[j].held) held += steps_[j].duration;
  }
  if (!(total > 0)) return steps_.back().held ? 1 : 0;
  return held / total;
}

template <class Atom>
double LtlTraceEvaluator<Atom>::checkEndTime(const Formula& f) {
  switch (f.getToken()) {
    case Formula::NEG:
    case Formula::PROB_QUERY:
    case Formula::FILTER: return checkEndTime(down(f));
    case Formula::AND:
    case Formula::OR:
    case Formula::IMP:
    case Formula::RIMP:
    case Formula::EQV: return std::max(checkEndTime(down(f)), checkEndTime(right(f)));
    case Formula::NEXT_T:
    case Formula::FINALLY_T:
    case Formula::GLOBALLY_T: return std::max(upperBound(f), checkEndTime(down(f)));
    case Formula::UNTIL_T:
    case Formula::RELEASE_T:
      return std::max({checkEndTime(down(f)), upperBound(f), checkEndTime(right(f))});
    case Formula::NEXT:
    case Formula::UNTIL:
    case Formula::FINALLY:
    case Formula::GLOBALLY:
    case Formula::RELEASE:
    case Formula::STEADY_BOUND:
    case Formula::STEADY_QUERY: return never;
    case Formula::PROB_BOUND: return checkEndTime(right(f));
    default: return -1;
  }
}

template <class Atom>
int LtlTraceEvaluator<Atom>::abstract(const Formula& bound, double lo, double hi) {
  using vesk::functions::close;
  const LTLLabel<Atom>& label = labelOf(bound);
  switch (bound.getToken()) {
    case Formula::LT: {
      const double p = label.computeLowerTimeBound();
      if (above(p, hi)) return 1;
      return above(p, lo) ? -1 : 0;
    }
    case Formula::LE: {
      const double p = label.computeLowerTimeBound();
      if (p > hi || close(p, hi)) return 1;
      return !(p < lo) || close(p, lo) ? -1 : 0;
    }
    case Formula::GT: {
      const double p = label.computeLowerTimeBound();
      if (below(p, lo)) return 1;
      return below(p, hi) ? -1 : 0;
    }
    case Formula::GE: {
      const double p = label.computeLowerTimeBound();
      if (p < lo || close(p, lo)) return 1;
      return !(p > hi) || close(p, hi) ? -1 : 0;
    }
    case Formula::INTERVAL: {
      const double a = label.computeLowerTimeBound();
      const double b = label.computeUpperTimeBound();
      if ((lo > a || close(a, lo)) && (b > hi || close(b, hi))) return 1;
      if (above(a, hi) || below(b, lo)) return 0;
      return -1;
    }
    default: return -1;
  }
}

template class LtlTraceEvaluator<vesk::il::ILFormula>;

}  // namespace kelvor::ltl
