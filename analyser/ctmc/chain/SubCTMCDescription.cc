/*
 * Holds a chain block as a state set with three parallel lists: transition, first copy, end copy.
 * Ranges gather in copyRanges through addTransition and reach the lists only in setupLists, so
 * call that after the last addition and before reading the lists.
 */
#include "analyser/ctmc/chain/SubCTMCDescription.h"

#include "common/idd/Diff.h"

namespace kelvor::ctmc {

SubCTMCDescription::SubCTMCDescription(const vesk::idd::Idd& states, const vesk::idd::Idd& excluded,
                                       const vesk::ulist::UList& transitions)
    : states(states), excludedStates(excluded), transitions(transitions) {}

SubCTMCDescription::SubCTMCDescription(const vesk::idd::Idd& states, const vesk::ulist::UList& transitions,
                                       const vesk::ulist::UList& firstCopies, const vesk::ulist::UList& endCopies)
    : states(states), transitions(transitions), firstCopies(firstCopies), endCopies(endCopies) {}

bool SubCTMCDescription::addTransition(uint32_t t, uint32_t first, uint32_t end) {
  // emplace leaves an existing entry alone: with [0, 2) stored for 3, adding (3, 0, 2) gives true,
  // while (3, 0, 4) gives false and keeps [0, 2).
  const auto [it, added] = copyRanges.emplace(t, Range(first, end));
  return added || it->second == Range(first, end);
}

void SubCTMCDescription::setupLists() {
  // Lists handed to a constructor have no copy ranges behind them; without this return they would
  // be wiped.
  if (copyRanges.empty()) return;
  transitions.clear();
  firstCopies.clear();
  endCopies.clear();
  for (const auto& [t, range] : copyRanges) {
    transitions.append(t);
    firstCopies.append(range.first);
    endCopies.append(range.second);
  }
}

bool SubCTMCDescription::operator==(SubCTMCDescription& other) {
  // Compares the sets as stored: blocks with equal effective states but different exclusions are
  // unequal, though they may be mergable.
  return firstStateIndex == other.firstStateIndex && vesk::idd::equal(states, other.states) &&
         vesk::idd::equal(excludedStates, other.excludedStates) && transitions == other.transitions &&
         firstCopies == other.firstCopies && endCopies == other.endCopies && copyRanges == other.copyRanges;
}

bool SubCTMCDescription::mergableWith(SubCTMCDescription& other) {
  if (&other == this) return false;
  if (!vesk::idd::equal(effectiveStates(), other.effectiveStates())) return false;
  for (const auto& [t, range] : copyRanges) {
    const auto it = other.copyRanges.find(t);
    if (it != other.copyRanges.end() && it->second != range) return false;
  }
  return true;
}

vesk::idd::Idd SubCTMCDescription::effectiveStates() const { return vesk::idd::diff(states, excludedStates); }

}  // namespace kelvor::ctmc
