/*
 * Turns a model's net into the records that simulation workers read. A first pass collects place
 * names, positions and the transitions whose rates read each place; a second fills one transition
 * at a time: enabling intervals from its input arcs, the prepared rate with its evaluator, firing
 * effects from arcs on both sides, and last the transitions to recheck. That order matters, since
 * the recheck list is derived from the firing effects and the reader lists. The evaluator's error
 * path, which reports the marking and time, is here too.
 */
#include "analyser/simulation/SimTransCreation.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "analyser/auxi/ResultValues.h"
#include "analyser/ctmc/chain/RateFaults.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/exc/Exc.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/repr/MassActionFunction.h"
#include "common/functions/repr/SimulatorFunction.h"

namespace kelvor::simulation {

using kelvor::ptnet::Place;

// The lower bound is the larger of the read and consumed weights, since both look at the same
// tokens: read 3, pre 2 and inhibitor 5 let the transition pass with 3 or 4 tokens. Each place
// must already be in placeIndex, because operator[] would silently enter an unknown one at
// position 0.
bool EnCreator::createEn(SimTrans& record, PlaceIndex& placeIndex) const {
  record.enablingIntervals.reserve(size());
  for (const auto& [place, w] : *this) {
    if (w->pre != 0) record.nonConsuming = false;
    record.enablingIntervals.push_back({placeIndex[place], std::max(w->read, w->pre), w->inhibitor});
  }
  return true;
}

bool FireCreator::createFire(SimTrans& record, PlaceIndex& placeIndex) const {
  for (const auto& [place, w] : *this) {
    if (place->isFixed()) continue;
    // With a reset, change is the new count itself; otherwise it is the net difference. Pre 2 and
    // post 5 give +3 without a reset, and a count of 5 with one.
    const int32_t change =
        w->reset ? static_cast<int32_t>(w->post) : static_cast<int32_t>(w->post) - static_cast<int32_t>(w->pre);
    // A net change of zero is dropped, so a place that gets back what was taken causes no
    // rechecks. A reset to 0 stays, as it empties the place.
    if (change != 0 || w->reset) record.firingEffects.push_back({placeIndex[place], change, w->reset});
  }
  return true;
}

namespace {

// The rate of transition i as the simulation evaluates it: mass action as
// an ordinary product, otherwise a copy (linlog parameters kept) with the
// registered functions substituted, both bound to the place positions
// (bindings: the model's placeIds, built once for all transitions).
std::shared_ptr<vesk::functions::Function> simulationRate(kelvor::ctmc::MarkovModel& model, uint32_t i,
                                                          const kelvor::ptnet::Trans* t,
                                                          const std::map<std::string, unsigned>& bindings) {
  const vesk::functions::Function* f = model.getRateFunctions().at(i);
  std::shared_ptr<vesk::functions::Function> g;
  if (const auto* ma = dynamic_cast<const vesk::functions::MassActionFunction*>(f)) {
    g.reset(model.netFunctions.bma2arithmetic(ma, t));
  } else {
    g.reset(f->copy());
    g->substituteFunctions(model.getBuilder().registry());
  }
  model.netFunctions.bindPlaceIds(*g, bindings);
  // The static_cast to SimulatorFunction in createSimTrans relies on this check.
  if (dynamic_cast<const vesk::functions::SimulatorFunction*>(g.get()) == nullptr)
    throw vesk::exc::Exc(VESK_HERE, "the rate of transition " + t->getName() + " cannot be simulated");
  return g;
}

// Only a lookup composes place names while it evaluates; the other
// evaluators need no copy of the name map (one per transition would cost
// transitions times places).
bool composesPlaceNames(const vesk::functions::RFDAGS& node) {
  if (node.type == vesk::functions::Symbol::LOOKUP) return true;
  for (const auto& c : node.children)
    if (composesPlaceNames(c)) return true;
  return false;
}

// What a transition's function gives, by its kind.
std::string valueOf(const kelvor::ptnet::Trans& t, uint32_t kind) {
  switch (kind) {
    case kelvor::ctmc::IMMEDIATE: return "the weight of immediate transition " + t.getName();
    case kelvor::ctmc::DETERMINISTIC: return "the delay of deterministic transition " + t.getName();
    case kelvor::ctmc::SCHEDULED: return "the firing time of scheduled transition " + t.getName();
    default: return "the rate of transition " + t.getName();
  }
}

}  // namespace

void RateEvaluator::refuse(double v, const vesk::functions::FunctionArgument& a) const {
  refuse(kelvor::aux::valueFault(v, false), a);
}

// Names and token counts are gathered only here, once a run is about to fail, so ordinary
// evaluations don't pay for them. The time is added only when the argument carries one.
void RateEvaluator::refuse(const std::string& fault, const vesk::functions::FunctionArgument& a) const {
  std::vector<std::pair<std::string, unsigned>> marking;
  for (const auto& [name, position] : *places_) marking.emplace_back(name, a.get(position));
  std::string when;
  if (const auto* e = dynamic_cast<const vesk::functions::ExtendedFunctionArgument*>(&a)) {
    std::ostringstream text;
    text << " at time " << e->getTime();
    when = text.str();
  }
  throw vesk::exc::Exc(VESK_HERE, kelvor::ctmc::rateFaultText(what_, fault, marking, when));
}

// Expects both vectors at their final size and each SimPlace already pointing to its place.
// Entries are appended to changedBy, so a second call on the same records would duplicate them.
void createSimTrans(kelvor::ctmc::MarkovModel& model, std::vector<SimPlace>& places, std::vector<SimTrans>& transitions,
                    PlaceIndex& placeIndex, TransIndex& transIndex) {
  const kelvor::ptnet::PTNet& net = model.getNet();
  std::map<std::string, unsigned> placeIds;
  for (uint32_t p = 0; p < model.getPlOrder().size(); ++p)
    if (const Place* place = model.getPlOrder()[p]) placeIds.emplace(place->getName(), p);

  const std::map<std::string, unsigned> bindings = model.netFunctions.placeIds();
  const std::vector<uint32_t>& kinds = model.getFiringKinds();
  auto named = std::make_shared<RateEvaluator::Places>();
  {
    std::vector<std::pair<const Place*, unsigned>> byNet;
    for (uint32_t p = 0; p < model.getPlOrder().size(); ++p)
      if (const Place* place = model.getPlOrder()[p]) byNet.emplace_back(place, p);
    // Sorting changes only the listing order; each pair keeps its marking position. Places at
    // positions 0 and 1 with net indices 7 and 3 are listed as 1, then 0.
    std::sort(byNet.begin(), byNet.end(),
              [](const auto& a, const auto& b) { return a.first->getIdx() < b.first->getIdx(); });
    for (const auto& [place, p] : byNet) named->emplace_back(place->getName(), p);
  }

  // A rate may read places it has no arc to; it must be re-examined when
  // they change all the same.
  std::vector<std::vector<uint32_t>> readers(places.size());
  // Inverts the rate-to-places relation for all transitions up front, because a transition's
  // recheck list may name ones with a higher index.
  for (uint32_t i = 0; i < transitions.size(); ++i)
    for (uint32_t p : model.ratePlaces(i))
      if (p < readers.size()) readers[p].push_back(i);

  for (uint32_t i = 0; i < transitions.size(); ++i) {
    const kelvor::ptnet::Trans* t = model.getTrOrder()[i];
    SimTrans& r = transitions[i];
    r.transition = t;
    r.index = i;
    r.immediate = i < kinds.size() && kinds[i] == kelvor::ctmc::IMMEDIATE;
    const auto* pre = net.getPreArcs(t);
    // Without input arcs the record keeps no intervals and stays nonConsuming.
    if (pre != nullptr) {
      EnCreator en;
      for (const kelvor::ptnet::PTArc* a : *pre) en(a);
      en.createEn(r, placeIndex);
    }
    r.rateFunction = simulationRate(model, i, t, bindings);
    const auto* g = static_cast<const vesk::functions::SimulatorFunction*>(r.rateFunction.get());
    const uint32_t kind = i < kinds.size() ? kinds[i] : kelvor::ctmc::STOCHASTIC;
    // The evaluator doesn't own g; rateFunction in the same record keeps it alive, so the two must
    // be replaced together.
    r.rateEvaluator = std::make_shared<RateEvaluator>(
        g, composesPlaceNames(g->getRoot()) ? placeIds : std::map<std::string, unsigned>(), valueOf(*t, kind),
        kind == kelvor::ctmc::SCHEDULED, named);
    // Input arcs are folded a second time because firing also takes their tokens; sharing one
    // accumulator with the output arcs yields a single net effect per place.
    FireCreator fire;
    if (pre != nullptr)
      for (const kelvor::ptnet::PTArc* a : *pre) fire(a);
    if (const auto* post = net.getPostArcs(t))
      for (const kelvor::ptnet::TPArc* a : *post) fire(a);
    fire.createFire(r, placeIndex);

    // Seeded with the transition itself, so it is rechecked even if its firing changes no place.
    // The set removes duplicates and sorts: if transition 1 changes a place feeding 3 and read by
    // the rates of 0 and 3, the result is 0, 1, 3.
    std::set<uint32_t> dependants{transIndex[t]};
    for (const FiringEffect& e : r.firingEffects) {
      places[e.place].changedBy.push_back({i, e.change, e.reset});
      if (const auto* arcs = net.getPostArcs(places[e.place].place))
        for (const kelvor::ptnet::PTArc* a : *arcs) dependants.insert(transIndex[a->getTrans()]);
      dependants.insert(readers[e.place].begin(), readers[e.place].end());
    }
    r.dependants.assign(dependants.begin(), dependants.end());
  }
}

}  // namespace kelvor::simulation
