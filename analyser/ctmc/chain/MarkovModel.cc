/*
 * Turns a net's transitions into parsed, bound rate functions sorted by firing kind, and builds
 * the arguments those functions are evaluated with. Construction first settles which transitions
 * can fire, then parses the rates in index order, so a transition's index finds its record,
 * function and kind alike. Functions are owned by one store and handed round as plain pointers,
 * which stay valid as long as the model does. Pseudo-transitions are appended later to records and
 * functions together. Copying duplicates both, and the argument factories read them to decide
 * which places a rate depends on and with what weight.
 */
#include "analyser/ctmc/chain/MarkovModel.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "analyser/ctmc/chain/ChainOptions.h"
#include "analyser/net/ptnet/Firing.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet/WeightsAccu.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "common/exc/Exc.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/Symbol.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/eval/BookkeepingVectorBasedFunctionArgument.h"
#include "common/functions/eval/COUNTXYBookKeepingEvaluator.h"
#include "common/functions/eval/GridBasedBookkeeper.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/functions/repr/MassActionFunction.h"
#include "common/functions/repr/SimulatorFunction.h"
#include "common/functions/repr/Visitor.h"

namespace kelvor::ctmc {

using vesk::functions::Function;
using vesk::functions::FunctionArgument;

namespace {

// A symbol without a case here, including the -2 that parseRate starts from, counts as stochastic;
// parseRate may then still change the kind by the transition's section.
uint32_t kindOf(int symbol) {
  switch (symbol) {
    case vesk::functions::Symbol::IMMEDIATE: return IMMEDIATE;
    case vesk::functions::Symbol::DETERMINISTIC: return DETERMINISTIC;
    case vesk::functions::Symbol::SCHEDULED: return SCHEDULED;
    default: return STOCHASTIC;
  }
}

}  // namespace

template <class Cfg>
MarkovModel_<Cfg>::MarkovModel_(const kelvor::ptnet::PTNet& net, const PlaceOrdering& plOrder,
                                const TransOrdering& trOrder, vesk::functions::AbstractFunctionBuilder& builder)
    : Base(net, plOrder, trOrder, builder, false), netFunctions(net, plOrder, trOrder, builder) {
  // A virtual call inside a constructor reaches this class's own version, so n counts the records
  // the base has just built.
  const uint32_t n = numberOfTransitions();
  rateFunctions.reserve(n);
  firingKinds.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    const TrDetails& d = this->getTrDetails(i);
    // An empty action list alone does not prove that a transition is dead, since one that neither
    // tests nor changes a place has an empty list too; hence the second question to the net. The
    // flags must be complete before the parsing loop, because parseRate asks neverFires.
    neverFires_.push_back(d.al->size() == 0 && kelvor::ptnet::canNeverFire(*d.trans));
  }
  // The simulation registers these when it starts; it binds its own copy.
  const std::map<std::string, unsigned> placeIds = netFunctions.placeIds({"_SimStart", "_SimEnd"});
  // A pattern in a rate stands for every place it matches, read or not by
  // the transition's arcs.
  const std::vector<std::string> placeNames = netFunctions.placeNames();
  // Ascending order matters: parseRate appends its results, so position i in rateFunctions and
  // firingKinds is transition i only if none is skipped or swapped.
  for (uint32_t i = 0; i < n; ++i) parseRate(i, placeIds, placeNames);
}

template <class Cfg>
void MarkovModel_<Cfg>::parseRate(uint32_t i, const std::map<std::string, unsigned>& placeIds,
                                  const std::vector<std::string>& placeNames) {
  const kelvor::ptnet::Trans* t = this->getTrDetails(i).trans;
  const kelvor::ptnet::PTNet& net = this->getNet();

  std::unique_ptr<Function> f;
  int symbol = -2;
  {
    // The parser lives only in this block, so the function is taken over by f and the symbol
    // copied out before it goes.
    vesk::functions::BisonFunctionParser parser(this->getBuilder());
    parser.parse(t->getFunction());
    f.reset(parser.getFunction());
    symbol = parser.getSymbol();
  }
  if (!f) throw vesk::exc::Exc(VESK_HERE, "no rate function for transition " + t->getName());
  // The wrapper written in the rate wins over the section. A rate with a deterministic wrapper
  // listed under "immediate:" stays deterministic; one without a wrapper becomes immediate there.
  uint32_t kind = kindOf(symbol);
  // A weight or delay listed under "immediate:" or "deterministic:" is
  // written without its wrapper.
  if (kind == STOCHASTIC && t->getSection() == kelvor::ptnet::Trans::Section::immediate) kind = IMMEDIATE;
  if (kind == STOCHASTIC && t->getSection() == kelvor::ptnet::Trans::Section::deterministic) kind = DETERMINISTIC;

  // Named functions are expanded first, so that place patterns inside their bodies are resolved by
  // the next step as well. Ids are bound last, once the place names are settled.
  f->substituteFunctions(this->getBuilder().registry());
  try {
    f->processRegularExpressions(placeNames);
  } catch (const vesk::functions::InvalidParameterListException&) {
    throw vesk::exc::Exc(VESK_HERE, "the rate \"" + t->getFunction() + "\" of the transition " + t->getName() +
                                        " has a place pattern that matches no place");
  } catch (const std::runtime_error& e) {
    throw vesk::exc::Exc(VESK_HERE, "the rate \"" + t->getFunction() + "\" of the transition " + t->getName() +
                                        " has a place pattern that cannot be matched (" + e.what() + ")");
  }
  netFunctions.bindPlaceIds(*f, placeIds);

  const auto type = f->getType();
  // Both kinds are reduced to their constant k. The places are not lost: getFunctionArgument later
  // supplies them from the action list, with the lower bounds as weights.
  if (type == vesk::functions::Symbol::MASSACTION || type == vesk::functions::Symbol::BIOMASS) {
    double k = 0;
    if (auto* ma = dynamic_cast<const vesk::functions::MassActionFunction*>(f.get())) {
      k = ma->getRate();
    } else {
      std::unique_ptr<FunctionArgument> a(f->createFunctionArgument());
      k = static_cast<const vesk::functions::SimulatorFunction&>(*f).GetConstantValue(a.get());
    }
    f = std::make_unique<vesk::functions::MassActionFunction>(k);
  } else if (type == vesk::functions::Symbol::LINLOG || type == vesk::functions::Symbol::NLINLOG) {
    // Collects a flat list of triples: place index, initial tokens, weight. A place at index 4
    // with 10 tokens and a pre weight of 2 adds 4, 10, 2. Places with neither a pre nor a read
    // weight are left out, as are those whose weight exceeds the inhibitor's, such as 3 against 2;
    // an empty place among these raises no error.
    kelvor::ptnet::WeightsAccu<kelvor::ptnet::Place> accu;
    if (auto pre = net.getPreArcs(t))
      for (const kelvor::ptnet::PTArc* a : *pre) accu(a);
    std::vector<unsigned> values;
    for (const auto& [place, weights] : accu) {
      const uint32_t w = std::max(weights->pre, weights->read);
      if (w < 1 || w > weights->inhibitor) continue;
      if (place->getTokens() == 0)
        throw vesk::exc::ZeroDivisionExc(VESK_HERE, "LINLOG: initial number of tokens is zero!");
      values.push_back(this->getPlOrder().getIdx(place));
      values.push_back(place->getTokens());
      values.push_back(w);
    }
    if (auto* s = dynamic_cast<vesk::functions::SimulatorFunction*>(f.get())) s->SetValues(values);
  }

  // Both appends come before the early return below, so a transition that cannot fire still fills
  // its slot and later indices do not shift. It is missing from the four lists by kind alone.
  rateFunctions.push_back(keep(std::move(f)));
  firingKinds.push_back(kind);
  // A transition that can never fire has no place in any walk.
  if (neverFires(i)) return;
  switch (kind) {
    case IMMEDIATE: immediateTransitions.append(i); break;
    case DETERMINISTIC: deterministicTransitions.append(i); break;
    case SCHEDULED: scheduledTransitions.append(i); break;
    default: stochasticTransitions.append(i); break;
  }
}

template <class Cfg>
MarkovModel_<Cfg>::MarkovModel_(const MarkovModel_& other)
    : Base(other.getNet(), other.getPlOrder(), other.getTrOrder(), other.getBuilder(), false),
      netFunctions(other.getNet(), other.getPlOrder(), other.getTrOrder(), other.getBuilder()),
      firingKinds(other.firingKinds),
      stochasticTransitions(other.stochasticTransitions),
      immediateTransitions(other.immediateTransitions),
      deterministicTransitions(other.deterministicTransitions),
      scheduledTransitions(other.scheduledTransitions),
      neverFires_(other.neverFires_) {
  // Functions of its own: uniformising one chain must not rescale the rates
  // (and reward rates) a copy reads at the same time.
  rateFunctions.reserve(other.rateFunctions.size());
  // The base constructor knows just the net, while this list also holds the functions of
  // pseudo-transitions; the order is kept, so indices mean the same in both models.
  for (const Function* f : other.rateFunctions) rateFunctions.push_back(keep(std::unique_ptr<Function>(f->copy())));
  // The source's records, pseudo-transitions included, rebuilt from its
  // action lists.
  std::vector<TrDetails*> fresh;
  // The new records are built aside as raw pointers, so a failure halfway has to delete those
  // already made before passing the error on. The base's own records are replaced only once the
  // whole list exists.
  try {
    const vesk::ulist::UList none;
    for (uint32_t i = 0; i < other.numberOfTransitions(); ++i) {
      const TrDetails& d = other.getTrDetails(i);
      std::unique_ptr<AL> al = NetCfg::makeExtAL(*d.al, none);
      std::unique_ptr<AL> rev = NetCfg::makeRevAL(*al);
      fresh.push_back(new TrDetails(d.trans, std::move(al), std::move(rev), NetCfg::isRevBounded(d.trans), 1));
    }
  } catch (...) {
    for (TrDetails* d : fresh) delete d;
    throw;
  }
  for (TrDetails* d : this->trDetails) delete d;
  this->trDetails = std::move(fresh);
}

// Defined here because the header merely declares Function, and destroying the store needs the
// complete type.
template <class Cfg>
MarkovModel_<Cfg>::~MarkovModel_() = default;

// The pointer survives later growth of the store: the vector moves its unique_ptrs, not the
// functions they point to.
template <class Cfg>
Function* MarkovModel_<Cfg>::keep(std::unique_ptr<Function> f) {
  store_.push_back(std::move(f));
  return store_.back().get();
}

// The new index is the count before appending: with 5 records the first pseudo-transition gets 5.
// Record and function must be added together, or rateFunctions no longer lines up with the
// records.
template <class Cfg>
uint32_t MarkovModel_<Cfg>::addPseudoTransition(std::unique_ptr<TrDetails> d, std::unique_ptr<Function> f) {
  const uint32_t i = numberOfTransitions();
  Function* kept = keep(std::move(f));
  this->addTrDetails(std::move(d));
  rateFunctions.push_back(kept);
  return i;
}

// Indices past the net's transitions are pseudo-transitions, which have no flag and so answer
// false.
template <class Cfg>
bool MarkovModel_<Cfg>::neverFires(uint32_t i) const {
  return i < neverFires_.size() && neverFires_[i];
}

// A function that reads places itself gets each of them with weight 1. Otherwise its argument is
// filled from the action list. Either way the flag goes to the same position in the forward and
// the reverse list, so the two must keep their entries in the same order.
template <class Cfg>
FunctionArgument* MarkovModel_<Cfg>::getFunctionArgument(unsigned t) {
  Function& f = *rateFunctions.at(t);
  const TrDetails& d = this->getTrDetails(t);
  AL& al = *d.al;
  AL& rev = *d.revAl;
  if (netFunctions.considersPlaces(f)) {
    std::unique_ptr<FunctionArgument> a;
    if (boolOption("simulative"))
      a = std::make_unique<vesk::functions::ExtendedFunctionArgument>();
    else
      a = std::make_unique<vesk::functions::VectorBasedFunctionArgument>();
    const uint32_t n = this->getPlOrder().size();
    uint32_t k = 0;
    // Walks places and action list side by side. k does not go back, so the list must ascend by
    // var. With entries for places 1 and 4, k stays on 1 until p is 2, then waits at 4. A place
    // that is read but has no entry still joins the argument; there is just no flag to set.
    for (uint32_t p = 0; p < n; ++p) {
      const bool reads = f.considersVarId(p);
      if (reads) a->add(1, p);
      while (k < al.size() && al[k].var < p) ++k;
      if (k == al.size() || al[k].var != p) continue;
      al[k].flag = reads;
      rev[k].flag = reads;
    }
    return a.release();
  }
  std::unique_ptr<FunctionArgument> a(f.createFunctionArgument());
  for (uint32_t k = 0; k < al.size(); ++k) {
    // An entry with lower bound 2 enters the argument with weight 2. One with lower bound 0
    // demands no tokens, so the rate does not depend on it and its flag is cleared.
    const uint32_t lower = al[k].lo;
    const bool reads = lower != 0;
    al[k].flag = reads;
    rev[k].flag = reads;
    if (reads) a->add(lower, al[k].var);
  }
  return a.release();
}

// Makes the same choice between function and action list as getFunctionArgument and must stay in
// step with it: the search for faulty rates sets argument values for just these places.
template <class Cfg>
std::vector<uint32_t> MarkovModel_<Cfg>::ratePlaces(unsigned t) {
  Function& f = *rateFunctions.at(t);
  std::vector<uint32_t> places;
  if (netFunctions.considersPlaces(f)) return placesRead(f);
  const AL& al = *this->getTrDetails(t).al;
  for (uint32_t k = 0; k < al.size(); ++k)
    if (al[k].lo != 0) places.push_back(al[k].var);
  return places;
}

template <class Cfg>
std::vector<uint32_t> MarkovModel_<Cfg>::placesRead(Function& f) const {
  const uint32_t n = this->getPlOrder().size();
  std::vector<uint32_t> places;
  // Ids at or above n are not places and are dropped. Nothing is sorted here, so the ascending
  // order rests on varIds.
  if (const auto* s = dynamic_cast<const vesk::functions::SimulatorFunction*>(&f)) {
    for (unsigned p : s->varIds())
      if (p < n) places.push_back(p);
    return places;
  }
  for (uint32_t p = 0; p < n; ++p)
    if (f.considersVarId(p)) places.push_back(p);
  return places;
}

// Pair-count bookkeeping needs finite token bounds, so these are derived from the action lists
// first. When the option is off, the evaluator declines or no bookkeeper can be made, the plain
// extended argument is returned instead.
template <class Cfg>
FunctionArgument* MarkovModel_<Cfg>::createFunctionArgumentForSimulation() const {
  if (!boolOption("bookkeeping")) return new vesk::functions::ExtendedFunctionArgument();
  constexpr uint32_t kNone = 4294967295u;
  std::map<unsigned, unsigned> bounds;
  for (uint32_t t = 0; t < this->getTrOrder().size(); ++t) {
    const AL& al = *this->getTrDetails(t).al;
    for (uint32_t k = 0; k < al.size(); ++k) {
      const auto& e = al[k];
      if (e.type != NetCfg::ALEl::SHIFT || e.shift <= 0) continue;
      unsigned& b = bounds[e.var];
      // Bounds a place by the highest level a firing can raise it to: upper bounds 3 and 7 with
      // shifts 2 and 1 give 5 and 8, so 8 is kept. The sum is taken in 64 bits so that it cannot
      // wrap, and a place once marked unbounded stays so.
      const uint64_t top = static_cast<uint64_t>(e.hi) + static_cast<uint64_t>(e.shift);
      b = e.hi == kNone || b == kNone || top >= kNone ? kNone : std::max<unsigned>(b, static_cast<unsigned>(top));
    }
  }
  // Places without a finite bound are removed, so the evaluator does not take the marker for a
  // real count. Erasing yields the next iterator, as the old one is no longer valid.
  for (auto it = bounds.begin(); it != bounds.end();) it = it->second == kNone ? bounds.erase(it) : std::next(it);
  vesk::functions::COUNTXYBookKeepingEvaluator evaluator(bounds);
  vesk::functions::visitor<vesk::functions::COUNTXYBookKeepingEvaluator> walk(evaluator);
  for (Function* f : rateFunctions)
    if (auto* s = dynamic_cast<vesk::functions::SimulatorFunction*>(f)) walk(s->getRoot());
  if (!evaluator.isApplicable()) return new vesk::functions::ExtendedFunctionArgument();
  std::unique_ptr<vesk::functions::GridBasedBookkeeper> keeper;
  try {
    keeper.reset(evaluator.createBookkeeper());
  } catch (const vesk::exc::Exc&) {
    // No pair count met: nothing to keep books of.
    return new vesk::functions::ExtendedFunctionArgument();
  }
  return new vesk::functions::BookkeepingVectorBasedFunctionArgument(keeper.release());
}

// The header declares this instantiation extern, so the member bodies are generated here; another
// configuration would need a line of its own.
template class MarkovModel_<kelvor::net_dd::IddNetDDTraits>;

}  // namespace kelvor::ctmc
