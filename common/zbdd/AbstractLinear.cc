/*
 * Filters a set of markings by a linear comparison, carrying the sum of the coefficients met so
 * far down the diagram. abstractLinear handles the constant case and then runs the walk, which
 * cuts off sub-diagrams as soon as their range of possible sums settles the answer.
 */
#include "common/zbdd/AbstractLinear.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "common/dd/LevelCoefficients.h"
#include "common/dd/PartialSumWalk.h"

namespace vesk::zbdd {

using vesk::functions::LinearCmp;
using vesk::functions::LinearForm;

class LinearAbstraction : vesk::dd::PartialSumWalk {
 public:
  LinearAbstraction(LinearCmp op, vesk::dd::LevelCoefficients levels) : PartialSumWalk(op, std::move(levels)) {}

  uint32_t run(uint32_t root, int64_t constant) {
    forgetResults();
    return walk(root, constant);
  }

 private:
  // Terminals and nodes below every read variable add nothing more.
  bool below(uint32_t n) const { return n <= 1 || Zbdd::nodes_[n].level > maxVar_; }

  // The least and greatest amount the paths below n can still add. With coefficient 2 and both
  // children the terminal 1, the high branch gives {2, 2}, the low one {0, 0}, together {0, 2}.
  Range range(uint32_t n) {
    if (below(n)) return {0, 0};
    auto hit = ranges_.find(n);
    if (hit != ranges_.end()) return hit->second;
    const Node nd = Zbdd::nodes_[n];
    const Range h = range(nd.high);
    const int64_t k = coef_[nd.level];
    Range r{h.first + k, h.second + k};
    // An empty low child holds no marking, so its {0, 0} must not widen the range.
    if (nd.low != Zbdd::EMPTY) {
      const Range l = range(nd.low);
      r = {std::min(r.first, l.first), std::max(r.second, l.second)};
    }
    ranges_.emplace(n, r);
    return r;
  }

  uint32_t walk(uint32_t n, int64_t s) {
    if (n == Zbdd::EMPTY) return Zbdd::EMPTY;
    if (below(n)) return vesk::functions::holds(op_, s) ? n : Zbdd::EMPTY;
    // With s = 3 and a range of {0, 2} the final sum lies in 3 to 5, which may settle the
    // comparison for the whole sub-diagram.
    if (const auto r = settled(n, s, range(n), Zbdd::EMPTY)) return *r;
    // A copy, so it stays valid when inserts in the recursion grow the node table.
    const Node nd = Zbdd::nodes_[n];
    const uint32_t low = walk(nd.low, s);
    const uint32_t high = walk(nd.high, s + coef_[nd.level]);
    // The result depends on the sum as well as the node, so both form the key.
    return remember(n, s, Zbdd::insert_(nd.level, low, high));
  }
};

Zbdd Zbdd::abstractLinear(const Zbdd& s, LinearCmp op, const LinearForm& d) {
  checkOperand_(s);
  // Checked before the walk, whose 64-bit additions have no overflow test of their own.
  if (!vesk::functions::fitsTokenSums(d))
    throw vesk::exc::Exc(VESK_HERE, "abstractLinear: the sums may exceed 64 bits");
  // Without coefficients the constant alone decides: all of s or the empty set.
  if (d.coefficients.empty()) return vesk::functions::holds(op, d.constant) ? s : Zbdd();
  LinearAbstraction walk(op, vesk::dd::levelCoefficients(*ddDict_, varNr_, d.coefficients));
  // The table may grow in the collection of a retry: ranges hold indices
  // only, which stay.
  return Zbdd(withRetry_([&] { return walk.run(s.getRoot(), d.constant); }));
}

}  // namespace vesk::zbdd
