#include "common/idd/AbstractLinear.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "common/dd/LevelCoefficients.h"
#include "common/dd/PartialSumWalk.h"
#include "common/exc/Interrupt.h"
#include "common/idd/Abstract.h"
#include "common/idd/Scratch.h"

namespace vesk::idd {

using vesk::functions::LinearCmp;
using vesk::functions::LinearForm;
using vesk::functions::Verdict;

namespace {

using Wide = __int128;

// The first x' > x at which the position of t(x') = s + k x' relative to
// theta differs from that of t(x), or `none` when it never does.
Wide nextCrossing(Wide s, Wide k, Wide x, Wide theta, Wide none) {
  const Wide t = s + k * x;
  if (t == theta) return x + 1;
  if (k > 0) {
    if (t > theta) return none;
    const Wide a = theta - s;  // first x' with k x' >= a
    return a >= 0 ? (a + k - 1) / k : -((-a) / k);
  }
  if (t < theta) return none;
  const Wide a = s - theta;  // first x' with -k x' >= a
  const Wide m = -k;
  return a >= 0 ? (a + m - 1) / m : -((-a) / m);
}

}  // namespace

class LinearAbstraction : vesk::dd::PartialSumWalk {
 public:
  LinearAbstraction(LinearCmp op, vesk::dd::LevelCoefficients levels) : PartialSumWalk(op, std::move(levels)) {
    read_.resize(coef_.size());
    for (size_t v = 0; v < coef_.size(); ++v) read_[v] = coef_[v] != 0;
  }

  uint32_t run(uint32_t root, int64_t constant) {
    forgetResults();
    return walk(root, constant);
  }

 private:
  const Node& node(uint32_t a) const { return Idd::nodes_[a]; }
  bool below(uint32_t a) const { return a == Idd::ALL || node(a).level > maxVar_; }

  void checkSkip(uint32_t level, uint32_t child) const {
    if (detail::skipsRead(read_, level, node(child).level, maxVar_)) detail::unboundedAbstract();
  }

  // Smallest and largest sum of the read variables at and below a over the
  // paths of a. Raises where the general walk would.
  Range range(uint32_t a) {
    if (below(a)) return {0, 0};
    auto hit = ranges_.find(a);
    if (hit != ranges_.end()) return hit->second;
    const Node& n = node(a);
    const bool read = read_[n.level];
    const int64_t k = coef_[n.level];
    int64_t lo = std::numeric_limits<int64_t>::max();
    int64_t hi = std::numeric_limits<int64_t>::min();
    uint32_t lower = 0;
    auto c = n.children.begin();
    for (auto b = n.bounds.begin();; ++c) {
      const uint32_t child = *c;
      const bool last = b.atEnd();
      if (child != Idd::EMPTY) {
        if (last && read) detail::unboundedAbstract();
        checkSkip(n.level, child);
        const Range r = range(child);
        int64_t add0 = 0;
        int64_t add1 = 0;
        if (read) {
          add0 = k * static_cast<int64_t>(lower);
          add1 = k * static_cast<int64_t>(*b - 1);
          if (add0 > add1) std::swap(add0, add1);
        }
        lo = std::min(lo, r.first + add0);
        hi = std::max(hi, r.second + add1);
      }
      if (last) break;
      lower = *b;
      ++b;
    }
    ranges_.emplace(a, Range{lo, hi});
    return {lo, hi};
  }

  uint32_t walk(uint32_t a, int64_t s) {
    if (a == Idd::EMPTY) return Idd::EMPTY;
    if (below(a)) return vesk::functions::holds(op_, s) ? a : Idd::EMPTY;
    if (const auto r = settled(a, s, range(a), Idd::EMPTY)) return *r;

    const Node& n = node(a);
    const uint32_t level = n.level;
    const bool read = read_[level];
    const int64_t k = coef_[level];
    ScratchFrame f;
    uint32_t lower = 0;
    auto c = n.children.begin();
    for (auto b = n.bounds.begin();; ++c) {
      const uint32_t child = *c;
      if (b.atEnd()) {
        // Unread here (range() refused a read one): kept as it is.
        f.push(walk(child, s));
        break;
      }
      const uint32_t upper = *b;
      if (child == Idd::EMPTY || !read) {
        f.push(walk(child, s));
        f.push(upper);
      } else {
        valuesOf(child, s, k, lower, upper, f);
      }
      VESK_POLL_INTERRUPT();
      lower = upper;
      ++b;
    }
    return remember(a, s, Idd::insert_(level, f.data(), (f.size() - 1) / 2));
  }

  // Children and bounds for the values [lower, upper) of a read variable
  // with coefficient k whose child is `child`.
  void valuesOf(uint32_t child, int64_t s, int64_t k, uint32_t lower, uint32_t upper, ScratchFrame& f) {
    const Range r = range(child);
    uint64_t x = lower;
    while (x < upper) {
      const int64_t t = s + k * static_cast<int64_t>(x);
      const Verdict v = vesk::functions::verdict(op_, t, r.first, r.second);
      if (v == Verdict::Some) {
        f.push(walk(child, t));
        f.push(static_cast<uint32_t>(x + 1));
        ++x;
        continue;
      }
      // The verdict changes only where t passes -max or -min of the child.
      const Wide none = upper;
      Wide end = std::min(nextCrossing(s, k, x, -Wide(r.second), none), nextCrossing(s, k, x, -Wide(r.first), none));
      end = std::clamp(end, Wide(x + 1), none);
      f.push(v == Verdict::All ? child : Idd::EMPTY);
      f.push(static_cast<uint32_t>(end));
      x = static_cast<uint64_t>(end);
    }
  }

  std::vector<bool> read_;
};

Idd Idd::abstractLinear(const Idd& s, LinearCmp op, const LinearForm& d) {
  checkOperand_(s);
  if (!vesk::functions::fitsTokenSums(d))
    throw vesk::exc::Exc(VESK_HERE, "abstractLinear: the sums may exceed 64 bits");
  vesk::dd::LevelCoefficients levels = vesk::dd::levelCoefficients(*ddDict_, varNr_, d.coefficients);
  const uint32_t minVar = levels.minVar;
  const uint32_t root = s.getRoot();
  if (root == EMPTY) return Idd();
  if (d.coefficients.empty()) return vesk::functions::holds(op, d.constant) ? s : Idd();
  if (minVar < nodes_[root].level) detail::unboundedAbstract();
  LinearAbstraction walk(op, std::move(levels));
  return Idd(withRetry_([&] { return walk.run(root, d.constant); }));
}

}  // namespace vesk::idd
