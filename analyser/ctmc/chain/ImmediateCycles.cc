#include "analyser/ctmc/chain/ImmediateCycles.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

#include "analyser/ctmc/chain/RateFaults.h"
#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet/Trans.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/idd/Diff.h"
#include "common/idd/Intsec.h"
#include "common/idd/Node.h"
#include "common/idd/PickState.h"
#include "common/idd/StateNr.h"
#include "common/idd/Unio.h"

namespace kelvor::ctmc {

using vesk::idd::Idd;

std::string immediateCycleText(const std::vector<std::string>& transitions,
                               const std::vector<std::pair<std::string, unsigned>>& marking,
                               const std::string& markings, const std::string& when) {
  std::ostringstream text;
  text << "the immediate transitions";
  for (size_t i = 0; i < transitions.size() && i < 10; ++i) text << (i == 0 ? " " : ", ") << transitions[i];
  if (transitions.size() > 10) text << " and " << transitions.size() - 10 << " more";
  text << " fire for ever from the marking " << markingText(marking) << when << ": each of the " << markings
       << " markings they reach enables an immediate transition, so time never moves on";
  return text.str();
}

Idd trappedVanishingStates(const FiniteCTMCModel& chain) {
  const vesk::ulist::UList& immediate = chain.getImmediateTransitions();
  if (immediate.empty()) return Idd();
  // Backwards from the tangible states along the immediate transitions;
  // what is never met has no way out. Each round fires the last round's
  // states only, so every vanishing state is fired once.
  Idd open = chain.getVanishingStates();
  Idd front = chain.getTangibleStates();
  while (!vesk::idd::empty(open) && !vesk::idd::empty(front)) {
    VESK_POLL_INTERRUPT();
    front = chain.firableStates(front, open, immediate);
    open = vesk::idd::diff(open, front);
  }
  return open;
}

namespace {

// The tokens of a set's smallest marking, level by level.
std::vector<unsigned> tokensOf(const Idd& state) {
  std::vector<unsigned> tokens(Idd::getVarNr(), 0);
  for (uint32_t a = state.getRoot(); a != Idd::ALL && a != Idd::EMPTY;) {
    const vesk::idd::Node& n = Idd::getNode(a);
    unsigned lower = 0;
    auto c = n.children.begin();
    for (auto b = n.bounds.begin(); *c == Idd::EMPTY; ++c, ++b) lower = *b;
    tokens[n.level] = lower;
    a = *c;
  }
  return tokens;
}

}  // namespace

void refuseImmediateCycles(const FiniteCTMCModel& chain) {
  const Idd trapped = trappedVanishingStates(chain);
  if (vesk::idd::empty(trapped)) return;
  const vesk::ulist::UList& immediate = chain.getImmediateTransitions();
  const Idd all(Idd::ALL);
  // Where the process falls in: the start, a stochastic firing of a
  // tangible state, or an immediate one of a vanishing state with a way out.
  Idd entry = vesk::idd::intsec(chain.initialStates, trapped);
  entry =
      vesk::idd::unio(entry, chain.fireStates(chain.getTangibleStates(), trapped, chain.getStochasticTransitions()));
  entry = vesk::idd::unio(entry,
                          chain.fireStates(vesk::idd::diff(chain.getVanishingStates(), trapped), trapped, immediate));
  const Idd start = vesk::idd::pickState(vesk::idd::empty(entry) ? trapped : entry);
  // Trapped states lead only to trapped states.
  Idd reached = start;
  for (Idd front = start; !vesk::idd::empty(front);) {
    VESK_POLL_INTERRUPT();
    front = vesk::idd::diff(chain.fireStates(front, all, immediate), reached);
    reached = vesk::idd::unio(reached, front);
  }

  // Transitions and places as the net declares them, whatever the orders.
  std::vector<const kelvor::ptnet::Trans*> firing;
  for (uint32_t t : immediate)
    if (!chain.neverFires(t) && !vesk::idd::empty(vesk::idd::intsec(chain.enablingSets.at(t), reached)))
      firing.push_back(chain.getTrDetails(t).trans);
  const auto byNet = [](const auto* a, const auto* b) { return a->getIdx() < b->getIdx(); };
  std::sort(firing.begin(), firing.end(), byNet);
  std::vector<std::string> names;
  for (const auto* t : firing) names.push_back(t->getName());

  const auto& plOrder = chain.getPlOrder();
  const std::vector<unsigned> tokens = tokensOf(start);
  std::vector<std::pair<const kelvor::ptnet::Place*, unsigned>> held;
  for (uint32_t level = 0; level < plOrder.size(); ++level)
    held.emplace_back(plOrder[level], level < tokens.size() ? tokens[level] : 0);
  std::sort(held.begin(), held.end(), [&](const auto& a, const auto& b) { return byNet(a.first, b.first); });
  std::vector<std::pair<std::string, unsigned>> marking;
  for (const auto& [place, n] : held) marking.emplace_back(place->getName(), n);

  throw vesk::exc::Exc(VESK_HERE,
                       immediateCycleText(names, marking, vesk::idd::getStateNr(reached).toString(false), ""));
}

}  // namespace kelvor::ctmc
