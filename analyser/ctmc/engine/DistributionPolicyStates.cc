/*
 * Set algebra behind one step of the state partition. Seeds are numbered in a vector by state
 * index, then read back as index ranges that let a diagram walk keep or drop whole blocks. After
 * the caller has grown the seeds, taking out shared states fills the overlaps and sizes that
 * merging relies on, so merging must come second. The three lists of a SetList stay parallel:
 * position i describes the same set in each.
 */
#include "analyser/ctmc/engine/DistributionPolicyStates.h"

#include <cstdlib>
#include <string>

#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "common/exc/Exc.h"
#include "common/functions/eval/Comparison.h"

namespace kelvor::ctmc::partition_detail {

using vesk::idd::Idd;

uint64_t countStates(const Idd& s) {
  return std::strtoull(vesk::idd::getStateNr(s).toString(false).c_str(), nullptr, 10);
}

SeedFactors readSeedFactors(uint32_t threads) {
  auto value = [](const char* name) {
    const int v = kelvor::options::oReg()->getOptionValue<kelvor::options::BasicOption<int>>(name);
    if (v < 1) throw vesk::exc::Exc(VESK_HERE, std::string(name) + " must be at least 1");
    return static_cast<uint32_t>(v);
  };
  const uint32_t ratio = value("task-thread-ratio");
  const uint32_t merge = value("merge-factor");
  // Unsigned arithmetic wraps: 65536 x 65536 x 1 gives 0, which the check below refuses because
  // the caller divides by this value.
  const uint32_t divisor = ratio * threads * merge;
  if (divisor == 0)
    throw vesk::exc::Exc(VESK_HERE, "the product of task-thread-ratio, threads (" + std::to_string(threads) +
                                        ") and merge-factor is 0 in 32 bits");
  return {merge, divisor};
}

// With a chunk of 2 and positive entries at 0, 3, 4, 7 and 9, these become 1, 1, 2, 2, 3 and the
// ranges are {0,3}, {4,7}, {9,9}.
std::vector<IndexRange> numberSets(ProbVector& v, uint64_t chunk) {
  const IndexRange none{1, 0};
  std::vector<IndexRange> ranges{none};
  uint64_t k = 1;
  uint64_t countdown = chunk;
  for (uint64_t i = 0; i < v.getSize(); ++i) {
    if (!(v[i] > 0)) continue;
    v[i] = static_cast<double>(k);
    IndexRange& r = ranges.back();
    if (r.first > r.second) r.first = i;
    r.second = i;
    // From a chunk of 0 the countdown wraps and never reaches 0 again.
    if (--countdown == 0) {
      ++k;
      countdown = chunk;
      ranges.push_back(none);
    }
  }
  return ranges;
}

bool SeedSelection::accept(uint64_t i) {
  return i >= range.first && i <= range.second && vesk::functions::close(entries[i], k);
}

kelvor::sidd::Block SeedSelection::block(uint64_t first, uint64_t n) const {
  using kelvor::sidd::Block;
  // n == 0 is tested first because first + n - 1 could wrap. For the range {4,7}, 3 indices from 4
  // give All, 4 from 6 give Descend, and a block from 8 gives None.
  if (n == 0 || range.first > range.second || first > range.second || first + n - 1 < range.first) return Block::None;
  if (first >= range.first && first + n - 1 <= range.second) return Block::All;
  return Block::Descend;
}

uint64_t removeSharedStates(SetList& list) {
  Idd shared;
  uint64_t total = 0;
  const size_t n = list.sets.size();
  list.overlaps.assign(n, Idd());
  list.sizes.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    // shared carries over from earlier rounds, so set i also loses what it had in common with sets
    // already reduced: {1,2}, {2,3}, {3} end as {1}, {}, {}.
    for (size_t j = i + 1; j < n; ++j) shared = vesk::idd::unio(shared, vesk::idd::intsec(list.sets[i], list.sets[j]));
    list.overlaps[i] = vesk::idd::intsec(list.sets[i], shared);
    list.sets[i] = vesk::idd::diff(list.sets[i], shared);
    list.sizes[i] = countStates(list.sets[i]);
    total += list.sizes[i];
  }
  return total;
}

void mergeSmallSets(SetList& list, uint32_t limit) {
  constexpr size_t none = static_cast<size_t>(-1);
  bool changed = true;
  while (changed && !list.sets.empty()) {
    changed = false;
    for (size_t p = 0; p < list.sets.size(); ++p) {
      VESK_POLL_INTERRUPT();
      if (list.sizes[p] > limit) continue;
      size_t c = none;
      Idd sharedPart;
      uint64_t sharedSize = 0;
      for (size_t i = p + 1; i < list.sets.size(); ++i) {
        if (list.sizes[i] > limit) continue;
        const Idd s = vesk::idd::intsec(list.overlaps[p], list.overlaps[i]);
        const uint64_t size = countStates(s);
        // The first small candidate is taken even if it shares nothing, so disjoint small sets
        // still merge.
        if (c == none || size > sharedSize) {
          c = i;
          sharedPart = s;
          sharedSize = size;
        }
      }
      // No small set follows p, so the largest other set is chosen; if all others are empty, p
      // stays unmerged.
      if (c == none) {
        uint64_t best = 0;
        for (size_t j = 0; j < list.sets.size(); ++j)
          if (j != p && list.sizes[j] > best) {
            best = list.sizes[j];
            c = j;
          }
        if (c == none) continue;
        sharedPart = vesk::idd::intsec(list.overlaps[p], list.overlaps[c]);
      }
      // A state a third set also holds stays out of both.
      for (size_t q = 0; q < list.sets.size(); ++q)
        if (q != p && q != c) sharedPart = vesk::idd::diff(sharedPart, list.overlaps[q]);
      list.sets[p] = vesk::idd::unio(vesk::idd::unio(list.sets[p], list.sets[c]), sharedPart);
      list.overlaps[p] = vesk::idd::diff(vesk::idd::unio(list.overlaps[p], list.overlaps[c]), sharedPart);
      list.sizes[p] = countStates(list.sets[p]);
      // Erased last, because the fallback can pick a c before p, which shifts p's position. Each
      // merge shortens the list by one, so the passes end.
      list.sets.erase(list.sets.begin() + static_cast<std::ptrdiff_t>(c));
      list.overlaps.erase(list.overlaps.begin() + static_cast<std::ptrdiff_t>(c));
      list.sizes.erase(list.sizes.begin() + static_cast<std::ptrdiff_t>(c));
      changed = true;
    }
  }
}

}  // namespace kelvor::ctmc::partition_detail
