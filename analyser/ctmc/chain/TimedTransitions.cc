/*
 * Collects the names of transitions a rate-only analysis cannot treat and turns them into a
 * refusal. Each refuse function asks its names function for the text and takes an empty string as
 * nothing to refuse, so a model without such transitions passes silently.
 */
#include "analyser/ctmc/chain/TimedTransitions.h"

#include <initializer_list>
#include <set>

#include "analyser/net/ptnet/Trans.h"
#include "common/exc/Exc.h"

namespace kelvor::ctmc {

namespace {

// The names of the transitions of the lists, in index order, joined by ", ".
std::string namesOf(const MarkovModel& model, std::initializer_list<const vesk::ulist::UList*> lists) {
  // The set sorts and drops duplicates across the lists: {5, 2} and {2, 3} give 2, 3, 5.
  std::set<uint32_t> chosen;
  for (const vesk::ulist::UList* list : lists)
    for (uint32_t t : *list) chosen.insert(t);
  std::string names;
  for (uint32_t t : chosen) {
    if (!names.empty()) names += ", ";
    // The listed numbers index the model's transition order, so they must come from this same
    // model.
    names += model.getTrOrder()[t]->getName();
  }
  return names;
}

}  // namespace

std::string timedTransitionNames(const MarkovModel& model) {
  return namesOf(model, {&model.getDeterministicTransitions(), &model.getScheduledTransitions()});
}

std::string immediateTransitionNames(const MarkovModel& model) {
  return namesOf(model, {&model.getImmediateTransitions()});
}

void refuseTimedTransitions(const MarkovModel& model, const std::string& what, const std::string& instead) {
  const std::string names = timedTransitionNames(model);
  // Names are gathered before the throw so that the message lists them all at once, not just the
  // first.
  if (names.empty()) return;
  throw vesk::exc::Exc(VESK_HERE, what + " cannot hold the fixed delays of the deterministic or scheduled " +
                                      "transitions " + names + ": " + instead);
}

void refuseImmediateTransitions(const MarkovModel& model, const std::string& what, const std::string& instead) {
  const std::string names = immediateTransitionNames(model);
  if (names.empty()) return;
  throw vesk::exc::Exc(VESK_HERE,
                       what + " cannot fire the immediate transitions " + names + " without delay: " + instead);
}

}  // namespace kelvor::ctmc
