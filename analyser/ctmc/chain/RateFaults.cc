#include "analyser/ctmc/chain/RateFaults.h"

#include <exception>
#include <new>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

#include "analyser/auxi/ResultValues.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet/Trans.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"
#include "common/idd/Node.h"

namespace kelvor::ctmc {

using vesk::functions::Function;
using vesk::functions::FunctionArgument;
using vesk::idd::Idd;

std::string markingText(const std::vector<std::pair<std::string, unsigned>>& marking) {
  std::string text;
  for (const auto& [place, tokens] : marking) {
    if (tokens == 0) continue;
    text += (text.empty() ? "" : ", ") + place + " = " + std::to_string(tokens);
  }
  return text.empty() ? "with no tokens" : text;
}

std::string rateFaultText(const std::string& what, const std::string& fault,
                          const std::vector<std::pair<std::string, unsigned>>& marking, const std::string& when) {
  return what + " " + fault + " in the marking " + markingText(marking) + when;
}

namespace {

// What is wrong with a value, or empty.
using Judge = std::function<std::string(double)>;

// One search of a set of markings for a marking in which a function has a
// faulty value. The levels the function reads are gone through value by
// value, the others keep their intervals; below the last level read, one
// evaluation answers for the whole subset. A node found clean stays clean
// for the same values of the levels read above it.
class FaultSearch {
 public:
  FaultSearch(const Function& f, FunctionArgument& argument, const std::vector<uint32_t>& reads, uint32_t places,
              const Judge& judge)
      : f_(f),
        argument_(argument),
        reads_(reads),
        places_(places),
        judge_(judge),
        reading_(places, false),
        tokens_(places, 0) {
    for (uint32_t p : reads_)
      if (p < places_) reading_[p] = true;
  }

  // Whether s holds such a marking; tokens() is then one, by level.
  bool run(const Idd& s) { return s.getRoot() != Idd::EMPTY && walk(s.getRoot(), 0); }
  const std::vector<unsigned>& tokens() const { return tokens_; }
  // "is not a number", say, with the evaluator's own message when it failed.
  const std::string& fault() const { return fault_; }

 private:
  bool allRead(uint32_t depth) const { return reads_.empty() || depth > reads_.back(); }

  void setLevel(uint32_t level, unsigned value) {
    tokens_[level] = value;
    if (reading_[level]) argument_.set(value, level);
  }

  // The values of the levels read above depth, after the node.
  std::vector<unsigned> key(uint32_t node, uint32_t depth) const {
    std::vector<unsigned> k{node};
    for (uint32_t p : reads_) {
      if (p >= depth) break;
      k.push_back(tokens_[p]);
    }
    return k;
  }

  bool walk(uint32_t a, uint32_t depth) {
    if (a == Idd::EMPTY) return false;
    if (allRead(depth)) return evaluate(a, depth);
    if (a == Idd::ALL || Idd::getNode(a).level > depth) {
      // The level is not constrained here: it takes 0, as a picked state does.
      setLevel(depth, 0);
      return walk(a, depth + 1);
    }
    VESK_POLL_INTERRUPT();
    std::vector<unsigned> k = key(a, depth);
    if (clean_.count(k) != 0) return false;
    const vesk::idd::Node& n = Idd::getNode(a);
    const std::vector<uint32_t> children(n.children.begin(), n.children.end());
    const std::vector<uint32_t> bounds(n.bounds.begin(), n.bounds.end());
    unsigned lower = 0;
    for (size_t i = 0; i < children.size(); ++i) {
      // The last interval reaches to infinity; reachable sets leave it empty.
      const unsigned upper = i < bounds.size() ? bounds[i] : lower + 1;
      if (children[i] != Idd::EMPTY) {
        const unsigned last = reading_[depth] ? upper : lower + 1;
        for (unsigned x = lower; x < last; ++x) {
          setLevel(depth, x);
          if (walk(children[i], depth + 1)) return true;
        }
      }
      lower = upper;
    }
    clean_.insert(std::move(k));
    return false;
  }

  bool evaluate(uint32_t a, uint32_t depth) {
    try {
      fault_ = judge_(f_.compute(&argument_, places_));
    } catch (const vesk::exc::InterruptExc&) {
      throw;
    } catch (const vesk::exc::TimeoutExc&) {
      throw;
    } catch (const vesk::exc::Exc& e) {
      fault_ = "cannot be computed (" + e.getMsg() + ")";
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      // The standard library's own, from inside the function library.
      fault_ = "cannot be computed (" + std::string(e.what()) + ")";
    }
    if (fault_.empty()) return false;
    complete(a, depth);
    return true;
  }

  // The smallest marking of the subset below depth.
  void complete(uint32_t a, uint32_t depth) {
    for (uint32_t level = depth; level < places_; ++level) {
      if (a == Idd::ALL || Idd::getNode(a).level > level) {
        tokens_[level] = 0;
        continue;
      }
      const vesk::idd::Node& n = Idd::getNode(a);
      unsigned lower = 0;
      auto c = n.children.begin();
      for (auto b = n.bounds.begin(); *c == Idd::EMPTY; ++c, ++b) lower = *b;
      tokens_[level] = lower;
      a = *c;
    }
  }

  const Function& f_;
  FunctionArgument& argument_;
  const std::vector<uint32_t>& reads_;
  const uint32_t places_;
  const Judge& judge_;
  std::vector<bool> reading_;
  std::vector<unsigned> tokens_;
  std::set<std::vector<unsigned>> clean_;
  std::string fault_;
};

// The marking of the tokens by level, places in the order of the net.
std::vector<std::pair<std::string, unsigned>> netOrdered(const FiniteCTMCModel& chain,
                                                         const std::vector<unsigned>& tokens) {
  const auto& plOrder = chain.getPlOrder();
  std::vector<std::pair<const kelvor::ptnet::Place*, unsigned>> held;
  for (uint32_t level = 0; level < plOrder.size(); ++level)
    held.emplace_back(plOrder[level], level < tokens.size() ? tokens[level] : 0);
  std::sort(held.begin(), held.end(),
            [](const auto& a, const auto& b) { return a.first->getIdx() < b.first->getIdx(); });
  std::vector<std::pair<std::string, unsigned>> marking;
  for (const auto& [place, n] : held) marking.emplace_back(place->getName(), n);
  return marking;
}

// Raises the fault of record t's function in some marking of s, if any.
void refuseFault(FiniteCTMCModel& chain, uint32_t t, const Idd& s, const Judge& judge, const std::string& what) {
  if (vesk::idd::empty(s)) return;
  const std::unique_ptr<FunctionArgument> argument(chain.getFunctionArgument(t));
  const std::vector<uint32_t> reads = chain.ratePlaces(t);
  FaultSearch search(*chain.rateFunctions.at(t), *argument, reads, chain.getPlOrder().size(), judge);
  if (!search.run(s)) return;
  throw vesk::exc::Exc(VESK_HERE, rateFaultText(what, search.fault(), netOrdered(chain, search.tokens()), ""));
}

std::string transitionName(const FiniteCTMCModel& chain, uint32_t t) {
  const auto* trans = chain.getTrDetails(t).trans;
  return trans != nullptr ? trans->getName() : "#" + std::to_string(t);
}

std::string rateFault(double v) {
  // A positive rate below the smallest normal double has a reciprocal no
  // double holds: the solvers would divide by it and get no number.
  if (v > 0 && v < std::numeric_limits<double>::min()) {
    std::ostringstream text;
    text << "is too small to compute with (" << v << ")";
    return text.str();
  }
  return kelvor::aux::valueFault(v, false);
}

std::string weightFault(double v) { return kelvor::aux::valueFault(v, false); }

// With usable weights a share has no value only when they add up to 0.
std::string shareFault(double v) {
  return std::isnan(v) ? "has no value (the weights add up to 0)" : kelvor::aux::valueFault(v, false);
}

std::string rewardFault(double v) { return kelvor::aux::valueFault(v, true); }

}  // namespace

void refuseFaultyRates(FiniteCTMCModel& chain, const Idd& within) {
  const Idd rs = vesk::idd::intsec(chain.getReachableStates(), within);
  const Idd tangible = vesk::idd::intsec(chain.getTangibleStates(), within);
  for (uint32_t t : chain.getStochasticTransitions()) {
    if (chain.neverFires(t)) continue;
    refuseFault(chain, t, chain.firableStates(rs, tangible, vesk::ulist::UList(t)), rateFault,
                "the rate of transition " + transitionName(chain, t));
  }
  const Idd vanishing = vesk::idd::intsec(chain.getVanishingStates(), within);
  for (uint32_t t : chain.getImmediateTransitions()) {
    if (chain.neverFires(t)) continue;
    refuseFault(chain, t, chain.firableStates(rs, vanishing, vesk::ulist::UList(t)), weightFault,
                "the weight of immediate transition " + transitionName(chain, t));
  }
  for (const SubCTMCDescription& block : chain.randomSwitches) {
    for (uint32_t t : block.transitions)
      refuseFault(chain, t, vesk::idd::intsec(block.effectiveStates(), within), shareFault,
                  "the share of immediate transition " + transitionName(chain, t) +
                      " among the immediate transitions enabled with it");
  }
  // A reward is summed with the probability of every marking where it
  // earns, vanishing ones included: there a value without a number spoils
  // the sum all the same. The structures named like a transition are its
  // rate, which counts only where it was checked above.
  for (const auto& [name, blocks] : chain.rewardStructures) {
    if (chain.getNet().findTransByName(name) != nullptr) continue;
    for (const auto* kind : {&blocks.first, &blocks.second})
      for (const SubCTMCDescription& block : *kind) {
        const Idd earning = vesk::idd::intsec(block.effectiveStates(), rs);
        for (uint32_t t : block.transitions) {
          // The token count of a place always has a value; searching each
          // place's structure down to its level made the check quadratic in
          // the places.
          const Function& f = *chain.rateFunctions.at(t);
          if (f.isVariable() && chain.getNet().findPlaceByName(f.getVarName()) != nullptr) continue;
          refuseFault(chain, t, chain.firableStates(rs, earning, vesk::ulist::UList(t)), rewardFault,
                      "the reward of the structure " + name);
        }
      }
  }
}

}  // namespace kelvor::ctmc
