// The partitions of the multi-level analyses, whose vectors hold one copy
// of the indexed states per reward level. Ordinary transitions stay in
// their copy; reward transitions (numbered at or above the threshold) lead
// into the next one, so by default they run over one copy less. Blocks
// take slices of the copies.
//
// Every range stays inside its transition's default copies, and a slice
// that comes out empty is left out of its block. A block left without any
// range is dropped: with no ranges its lists would fall back to the
// defaults and cover every copy.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "analyser/ctmc/chain/SubCTMCDescription.h"
#include "analyser/ctmc/engine/LexicographicPartition.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "common/auxi/Timer.h"
#include "common/idd/Diff.h"
#include "common/idd/Idd.h"
#include "common/idd/Intsec.h"
#include "common/ulist/UList.h"

namespace kelvor::ctmc {

namespace multi_copy_detail {

using Blocks = std::vector<SubCTMCDescription>;

// The policies divide by the thread count: 0 raises vesk::exc::Exc.
void requireThreads(uint32_t n);

// The copies [first, end).
struct Slice {
  uint32_t first;
  uint32_t end;
};

// n slices of total / n copies each from copy 0 on; the last one ends at
// lastEnd, which must not lie below its start. With n > total all but the
// last are empty.
std::vector<Slice> slices(uint32_t total, uint32_t n, uint32_t lastEnd);

// The transitions of a partition split by the threshold of the settings,
// with their copy count.
struct SplitTransitions {
  uint32_t copies;
  vesk::ulist::UList ordinary;
  vesk::ulist::UList reward;

  // Gives every ordinary (reward) transition the slice, cut at copies
  // (copies - 1); a range that comes out empty is not added.
  void addOrdinary(SubCTMCDescription& block, Slice s) const;
  void addReward(SubCTMCDescription& block, Slice s) const;
  void addAll(SubCTMCDescription& block, Slice s) const;
  // A backward product writes a reward transition's entries one copy above
  // where it fires: the reward transitions that write the rows of slice s
  // fire in the copies below them.
  void addRewardInto(SubCTMCDescription& block, Slice s) const;
};
SplitTransitions splitTransitions(const vesk::ulist::UList& transitions);

// Appends the block with its lists set up, unless it got no range.
void keepRanged(Blocks& blocks, SubCTMCDescription block);

// "lsb: " lower reward level " s: " copies.
void printLevels();

// With more than one copy, a lower reward level above the top copy raises
// vesk::exc::Exc: reward transitions below it would lead out of the vector.
void requireLevelBelowTop(uint32_t level, uint32_t copies);

// The one phase of the multi-copy policies: every block in turn joins the
// first later block with the same effective states whose ranges agree with
// its own, or else takes its place in the phase. Blocks without ranges
// never join nor are joined: their defaults cannot be carried over.
Blocks mergeBlocks(Blocks blocks);

// One copy: the reachable states, nothing excluded, every transition over
// its defaults.
template <class Model>
Blocks oneCopy(Model& model, const vesk::ulist::UList& transitions) {
  return {SubCTMCDescription(model.getReachableStates(), vesk::idd::Idd(), transitions)};
}

// The makeDistribution of the multi-copy policies around their builder.
template <class Build>
Partition multiCopyPartition(const char* message, uint32_t n, Build&& build) {
  requireThreads(n);
  return timedPartition(message, n, [&] {
    Blocks blocks = build();
    for (SubCTMCDescription& block : blocks) block.setupLists();
    return Partition{mergeBlocks(std::move(blocks))};
  });
}

}  // namespace multi_copy_detail

// Every block takes all states and a slice of the copies, the rows its
// products write: backward is set for products over the predecessors, whose
// reward-transition rows lie one copy above where the transitions fire.
// The blocks of a phase run at once, so no two may write the same row.
struct DistributionPolicyStepsLexicographic {
  template <class Model>
  static Partition makeDistribution(Model& model, const vesk::ulist::UList& transitions, uint32_t n,
                                    bool backward = false) {
    using namespace multi_copy_detail;
    requireThreads(n);
    return timedPartition(kLexicographicMessage, n, [&] {
      const uint32_t copies = kelvor::sidd::ExtractionMULTI::getInstance().copyCount;
      Blocks phase;
      if (n == 1 || copies <= 1) {
        phase.emplace_back(model.getReachableStates(), model.absorbingStates, transitions);
        return Partition{std::move(phase)};
      }
      // The last slice ends where the defaults end, so that the copies
      // covered do not depend on the thread count.
      const SplitTransitions split = splitTransitions(transitions);
      for (const Slice& s : slices(copies, n, copies)) {
        SubCTMCDescription block(model.getReachableStates(), model.absorbingStates, transitions);
        split.addOrdinary(block, s);
        if (backward)
          split.addRewardInto(block, s);
        else
          split.addReward(block, s);
        keepRanged(phase, std::move(block));
      }
      return Partition{std::move(phase)};
    });
  }
};

// The linear equations of a reward-bounded until whose reward must exceed
// the bound; F and G are the two state sets of the settings (the right and
// the left operand).
struct DistributionPolicyStatesLinearExceedingRewardBound {
  template <class Model>
  static Partition makeDistribution(Model& model, const vesk::ulist::UList& transitions, uint32_t n) {
    return multi_copy_detail::multiCopyPartition(
        "\nCreating a simple lexicographic partition for multi extraction and a linear equation solver%u\n\n", n,
        [&] { return makeDistribution_(model, model.getTangibleStates(), transitions); });
  }

  // F and G are taken inside states: G is all markings until a check sets
  // it, and a block must not name markings the chain does not have.
  template <class Model>
  static multi_copy_detail::Blocks makeDistribution_(Model& model, const vesk::idd::Idd& states,
                                                     const vesk::ulist::UList& transitions) {
    using namespace multi_copy_detail;
    printLevels();
    const auto& multi = kelvor::sidd::ExtractionMULTI::getInstance();
    if (multi.copyCount <= 1) return oneCopy(model, transitions);
    const uint32_t c = multi.copyCount;
    const SplitTransitions split = splitTransitions(transitions);
    const vesk::idd::Idd f = vesk::idd::intsec(multi.untilRightStates, states);
    const vesk::idd::Idd g = vesk::idd::intsec(multi.untilLeftStates, states);
    const vesk::idd::Idd both = vesk::idd::intsec(f, g);
    Blocks blocks;

    SubCTMCDescription leftOnly(vesk::idd::diff(g, f), model.absorbingStates, transitions);
    split.addOrdinary(leftOnly, {0, c});
    split.addReward(leftOnly, {0, c - 1});
    keepRanged(blocks, std::move(leftOnly));

    SubCTMCDescription rightOnly(vesk::idd::diff(f, g), model.absorbingStates, split.reward);
    split.addReward(rightOnly, {0, c - 1});
    keepRanged(blocks, std::move(rightOnly));

    SubCTMCDescription inBoth(both, vesk::idd::diff(model.absorbingStates, both), transitions);
    split.addAll(inBoth, {0, c - 1});
    keepRanged(blocks, std::move(inBoth));
    return blocks;
  }
};

// The transient distribution of the reward-level model for a reward
// interval from the lower level L on; F and G as above.
struct DistributionPolicyStatesForMultiTransientAnalysis {
  template <class Model>
  static Partition makeDistribution(Model& model, const vesk::ulist::UList& transitions, uint32_t n) {
    return multi_copy_detail::multiCopyPartition(
        "\nCreating a simple lexicographic partition for multi extraction %u\n\n", n,
        [&] { return makeDistribution_(model, model.getTangibleStates(), transitions, n); });
  }

  // Raises vesk::exc::Exc for n = 0 and for a lower level above the top
  // copy. F and G are taken inside states, as in the linear policy.
  template <class Model>
  static multi_copy_detail::Blocks makeDistribution_(Model& model, const vesk::idd::Idd& states,
                                                     const vesk::ulist::UList& transitions, uint32_t n) {
    using namespace multi_copy_detail;
    requireThreads(n);
    vesk::aux::Timer timer;
    const auto& multi = kelvor::sidd::ExtractionMULTI::getInstance();
    const uint32_t c = multi.copyCount;
    const uint32_t level = multi.boundCopy;
    requireLevelBelowTop(level, c);
    printLevels();
    if (c <= 1) return oneCopy(model, transitions);
    const SplitTransitions split = splitTransitions(transitions);
    const vesk::idd::Idd f = vesk::idd::intsec(multi.untilRightStates, states);
    const vesk::idd::Idd g = vesk::idd::intsec(multi.untilLeftStates, states);
    const vesk::idd::Idd both = vesk::idd::intsec(f, g);
    const vesk::idd::Idd leftOnly = vesk::idd::diff(g, f);
    const vesk::idd::Idd rightOnly = vesk::idd::diff(f, g);
    const vesk::idd::Idd bothExcluded = vesk::idd::diff(model.absorbingStates, both);
    Blocks blocks;
    for (const Slice& s : slices(c, n, c - 1)) {
      SubCTMCDescription block(leftOnly, model.absorbingStates, transitions);
      split.addAll(block, s);
      keepRanged(blocks, std::move(block));
    }
    const std::vector<Slice> belowLevel = slices(level, n, level);
    for (const Slice& s : belowLevel) {
      SubCTMCDescription block(rightOnly, model.absorbingStates, split.reward);
      split.addReward(block, s);
      keepRanged(blocks, std::move(block));
    }
    for (const Slice& s : belowLevel) {
      SubCTMCDescription block(both, bothExcluded, transitions);
      split.addAll(block, s);
      keepRanged(blocks, std::move(block));
    }
    printPartitionTime(timer);
    return blocks;
  }
};

// The transient distribution for a reward that must exceed the bound:
// slices of the copies over the states of G, then the top copy alone for
// the ordinary transitions of every state.
struct DistributionPolicyStatesForMultiTransientAnalysisExceedingRewardBound {
  template <class Model>
  static Partition makeDistribution(Model& model, const vesk::ulist::UList& transitions, uint32_t n) {
    return multi_copy_detail::multiCopyPartition(
        "\nCreating a simple lexicographic partition exceeding reward bound%u\n\n", n,
        [&] { return makeDistribution_(model, model.getTangibleStates(), transitions, n); });
  }

  template <class Model>
  static multi_copy_detail::Blocks makeDistribution_(Model& model, const vesk::idd::Idd& states,
                                                     const vesk::ulist::UList& transitions, uint32_t n) {
    using namespace multi_copy_detail;
    requireThreads(n);
    vesk::aux::Timer timer;
    const auto& multi = kelvor::sidd::ExtractionMULTI::getInstance();
    const uint32_t c = multi.copyCount;
    if (c <= 1) return oneCopy(model, transitions);
    printLevels();
    const SplitTransitions split = splitTransitions(transitions);
    const vesk::idd::Idd outsideLeft = vesk::idd::diff(states, multi.untilLeftStates);
    Blocks blocks;
    for (const Slice& s : slices(c, n, c - 1)) {
      SubCTMCDescription block(states, outsideLeft, transitions);
      split.addAll(block, s);
      keepRanged(blocks, std::move(block));
    }
    SubCTMCDescription top(states, model.absorbingStates, split.ordinary);
    split.addOrdinary(top, {c - 1, c});
    keepRanged(blocks, std::move(top));
    printPartitionTime(timer);
    return blocks;
  }
};

}  // namespace kelvor::ctmc
