#include "analyser/ctmc/chain/TimedTransitions.h"

#include <set>

#include "analyser/net/ptnet/Trans.h"
#include "common/exc/Exc.h"

namespace kelvor::ctmc {

std::string timedTransitionNames(const MarkovModel& model) {
  std::set<uint32_t> timed;
  for (uint32_t t : model.getDeterministicTransitions()) timed.insert(t);
  for (uint32_t t : model.getScheduledTransitions()) timed.insert(t);
  std::string names;
  for (uint32_t t : timed) {
    if (!names.empty()) names += ", ";
    names += model.getTrOrder()[t]->getName();
  }
  return names;
}

void refuseTimedTransitions(const MarkovModel& model, const std::string& what, const std::string& instead) {
  const std::string names = timedTransitionNames(model);
  if (names.empty()) return;
  throw vesk::exc::Exc(VESK_HERE, what + " cannot hold the fixed delays of the deterministic or scheduled " +
                                      "transitions " + names + ": " + instead);
}

}  // namespace kelvor::ctmc
