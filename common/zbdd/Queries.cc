/*
 * Answers questions about a set of markings from its diagram. Counts and maxima are memoised per
 * node, single markings are found along one path, and the rest is gathered by visitors. Many
 * shortcuts rest on the rule that a stored node's high child is never empty.
 */
#include "common/zbdd/Queries.h"

#include <ostream>
#include <string>

#include "common/zbdd/Visitors.h"

namespace vesk::zbdd {

using vesk::aux::LongInt;

// The two children hold disjoint markings, so their counts add up. A jumped variable is 0 and
// brings no factor of two.
LongInt Zbdd::getStateNr_(uint32_t n) {
  if (n == 0) return LongInt(0);
  if (n == 1) return LongInt(1);
  if (const LongInt* hit = statesOpCache_->lookup(n)) return *hit;
  const Node nd = nodes_[n];
  LongInt r = getStateNr_(nd.low);
  r += getStateNr_(nd.high);
  statesOpCache_->store(n, r);
  return r;
}

// acc is what the edge into n adds, 0 or 1. The cache holds the value without it, since n can be
// reached over different edges. For {0} and {0, 1}: the node of variable 1 gives 1, and the high
// edge of variable 0 makes it 2.
LongInt Zbdd::getMaxState_(uint32_t n, uint32_t acc, const std::vector<bool>& mask) {
  if (n == 0) return LongInt(0);
  if (n == 1) return LongInt(acc);
  LongInt b;
  if (const LongInt* hit = maxstateOpCache_->lookup(n)) {
    b = *hit;
  } else {
    const Node nd = nodes_[n];
    const LongInt lo = getMaxState_(nd.low, 0, mask);
    const LongInt hi = getMaxState_(nd.high, mask[nd.level] ? 1 : 0, mask);
    b = hi > lo ? hi : lo;
    maxstateOpCache_->store(n, b);
  }
  b += acc;
  return b;
}

// n must not be 0, or the walk would never end. High is taken only where low is empty; variables
// passed on a low edge need no node.
uint32_t Zbdd::pickState_(uint32_t n) {
  while (n != 1) {
    const Node& nd = nodes_[n];
    if (nd.low == 0) return insert_(nd.level, 0, pickState_(nd.high));
    n = nd.low;
  }
  return 1;
}

LongInt getStateNr(const Zbdd& s) {
  Zbdd::checkOperand_(s);
  return Zbdd::getStateNr_(s.getRoot());
}

LongInt getMaxState(const Zbdd& s) { return getMaxState(s, std::vector<bool>(Zbdd::getVarNr(), true)); }

LongInt getMaxState(const Zbdd& s, const std::vector<bool>& mask) {
  Zbdd::checkOperand_(s);
  if (mask.size() != Zbdd::getVarNr()) {
    throw vesk::exc::Exc(VESK_HERE, "getMaxState: a mask of " + std::to_string(mask.size()) + " bits for " +
                                        std::to_string(Zbdd::getVarNr()) + " variables");
  }
  // The cached values depend on the mask.
  Zbdd::maxstateOpCache_->resetNodes();
  return Zbdd::getMaxState_(s.getRoot(), 0, mask);
}

bool isSingleState(const Zbdd& s) {
  Zbdd::checkOperand_(s);
  uint32_t n = s.getRoot();
  if (n == 0) return false;
  while (n != 1) {
    const Node& nd = Zbdd::getNode(n);
    // High is never empty, so a second non-empty child means at least two markings.
    if (nd.low != 0) return false;
    n = nd.high;
  }
  return true;
}

Zbdd pickState(const Zbdd& s) {
  Zbdd::checkOperand_(s);
  if (s.getRoot() == 0) return Zbdd();
  return Zbdd(Zbdd::withRetry_([&] { return Zbdd::pickState_(s.getRoot()); }));
}

namespace {
template <class V>
void walk(const Zbdd& s, V& v) {
  Zbdd::checkOperand_(s);
  Zbdd::accept_(s.getRoot(), v);
  // Must follow every accept_, so that the next walk or collection finds no marks.
  Zbdd::unMark(s.getRoot());
}
}  // namespace

std::vector<bool> getMaxVals(const Zbdd& s) {
  MaxValsVisitor v(Zbdd::getVarNr());
  walk(s, v);
  return v.bits;
}

bool getMaxVal(const Zbdd& s) {
  for (bool b : getMaxVals(s)) {
    if (b) return true;
  }
  return false;
}

void writeMaxVals(std::ostream& os, const Zbdd& s) {
  const std::vector<bool> bits = getMaxVals(s);
  const vesk::dd::DDDictionary* dict = Zbdd::getDDDicitonary();
  for (uint32_t i = 0; i < bits.size(); ++i) os << dict->getName(i) << " " << (bits[i] ? "1" : "0") << "\n";
}

uint32_t getNodeNr(const Zbdd& s) {
  NodeNrVisitor v;
  walk(s, v);
  return v.count;
}

}  // namespace vesk::zbdd
