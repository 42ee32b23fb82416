// A block of the chain: a set of states and the transitions whose rows are
// taken from them, each with a range of copies for the multi-level
// extraction. The unit of partitions, reward structures and random switches.
// Blocks are values; the lists share their cells copy-on-write.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "common/idd/Idd.h"
#include "common/ulist/UList.h"

namespace kelvor::ctmc {

class SubCTMCDescription {
 public:
  using Range = std::pair<uint32_t, uint32_t>;

  SubCTMCDescription() = default;
  SubCTMCDescription(const vesk::idd::Idd& states, const vesk::idd::Idd& excluded,
                     const vesk::ulist::UList& transitions);
  SubCTMCDescription(const vesk::idd::Idd& states, const vesk::ulist::UList& transitions,
                     const vesk::ulist::UList& firstCopies, const vesk::ulist::UList& endCopies);
  SubCTMCDescription(const SubCTMCDescription&) = default;
  SubCTMCDescription& operator=(const SubCTMCDescription&) = default;

  // Stores [first, end) for t unless t has a range already; then tells
  // whether that range is the same one, changing nothing.
  bool addTransition(uint32_t t, uint32_t first, uint32_t end);
  // Rebuilds the three lists from the copy ranges, in ascending transition
  // order; keeps them when no range was added.
  void setupLists();

  bool operator==(SubCTMCDescription& other);
  // Same effective states and no transition with two different ranges; a
  // block is never mergable with itself.
  bool mergableWith(SubCTMCDescription& other);

  // states minus excluded states.
  vesk::idd::Idd effectiveStates() const;

  uint64_t firstStateIndex = 0;
  vesk::idd::Idd states;
  vesk::idd::Idd excludedStates;
  vesk::ulist::UList transitions;
  vesk::ulist::UList firstCopies;
  vesk::ulist::UList endCopies;
  std::map<uint32_t, Range> copyRanges;
};

}  // namespace kelvor::ctmc
