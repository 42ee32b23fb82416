/*
 * Cuts the copies of a multi-level vector into slices and turns them into per-transition copy
 * ranges of blocks. A policy splits its transitions once, adds clipped slices to each block,
 * passes the block to keepRanged, and mergeBlocks finally folds the list into one phase. Copy
 * count and threshold come from the settings singleton at the time of the call, so they must be
 * set before a partition is built.
 */
#include "analyser/ctmc/engine/MultiCopyPartition.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>

#include "common/exc/Exc.h"

namespace kelvor::ctmc::multi_copy_detail {

void requireThreads(uint32_t n) {
  if (n == 0) throw vesk::exc::Exc(VESK_HERE, "a partition needs at least one thread");
}

void requireLevelBelowTop(uint32_t level, uint32_t copies) {
  if (copies > 1 && level > copies - 1)
    throw vesk::exc::Exc(VESK_HERE, "the lower reward level " + std::to_string(level) + " lies above the top copy " +
                                        std::to_string(copies - 1));
}

std::vector<Slice> slices(uint32_t total, uint32_t n, uint32_t lastEnd) {
  // Integer division leaves the remainder to the last slice: 10 copies, 3 threads and lastEnd 10
  // give [0, 3), [3, 6) and [6, 10).
  const uint32_t step = total / n;
  std::vector<Slice> out;
  out.reserve(n);
  for (uint32_t k = 0; k + 1 < n; ++k) out.push_back({k * step, (k + 1) * step});
  const uint32_t last = (n - 1) * step;
  out.push_back({last, std::max(lastEnd, last)});
  return out;
}

namespace {

void addCut(SubCTMCDescription& block, const vesk::ulist::UList& transitions, Slice s, uint32_t limit) {
  // With 4 copies the reward limit is 3, so slice [3, 4) is cut to [3, 3) and adds nothing.
  const uint32_t end = std::min(s.end, limit);
  if (s.first >= end) return;
  for (uint32_t t : transitions) block.addTransition(t, s.first, end);
}

}  // namespace

void SplitTransitions::addOrdinary(SubCTMCDescription& block, Slice s) const { addCut(block, ordinary, s, copies); }

void SplitTransitions::addReward(SubCTMCDescription& block, Slice s) const { addCut(block, reward, s, copies - 1); }

void SplitTransitions::addAll(SubCTMCDescription& block, Slice s) const {
  addOrdinary(block, s);
  addReward(block, s);
}

void SplitTransitions::addRewardInto(SubCTMCDescription& block, Slice s) const {
  const uint32_t end = std::min(s.end, copies);
  // Copy 0 has no copy below it to be written from. Of 4 copies, slice [0, 3) gives firing range
  // [0, 2) and slice [3, 4) gives [2, 3), so neighbouring slices still meet without overlap.
  const uint32_t first = std::max<uint32_t>(s.first, 1);
  if (first >= end) return;
  for (uint32_t t : reward) block.addTransition(t, first - 1, end - 1);
}

SplitTransitions splitTransitions(const vesk::ulist::UList& transitions) {
  const auto& multi = kelvor::sidd::ExtractionMULTI::getInstance();
  SplitTransitions split{multi.copyCount, {}, {}};
  for (uint32_t t : transitions) (t < multi.transitionThreshold ? split.ordinary : split.reward).append(t);
  return split;
}

void keepRanged(Blocks& blocks, SubCTMCDescription block) {
  if (block.copyRanges.empty()) return;
  block.setupLists();
  blocks.push_back(std::move(block));
}

void printLevels() {
  const auto& multi = kelvor::sidd::ExtractionMULTI::getInstance();
  std::cout << "lsb: " << multi.boundCopy << " s: " << multi.copyCount << "\n";
}

Blocks mergeBlocks(Blocks blocks) {
  Blocks phase;
  for (size_t front = 0; front < blocks.size(); ++front) {
    SubCTMCDescription& q = blocks[front];
    SubCTMCDescription* into = nullptr;
    if (!q.copyRanges.empty()) {
      for (size_t i = front + 1; i < blocks.size() && into == nullptr; ++i) {
        SubCTMCDescription& o = blocks[i];
        if (!o.copyRanges.empty() && !o.operator==(q) && q.mergableWith(o)) into = &o;
      }
    }
    if (into != nullptr) {
      // The target lies further back in the list, so it takes these ranges along if it later joins
      // another block itself.
      for (const auto& [t, range] : q.copyRanges) into->addTransition(t, range.first, range.second);
      continue;
    }
    // Ranges taken over from earlier blocks came after the lists were last set up, so they are set
    // up again.
    q.setupLists();
    phase.push_back(std::move(q));
  }
  return phase;
}

}  // namespace kelvor::ctmc::multi_copy_detail
