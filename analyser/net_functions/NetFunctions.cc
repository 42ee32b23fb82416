/*
 * Connects functions, which name places by text, with the net and its place ordering. placeIds
 * turns the ordering into a map from name to position, and bindPlaceIds applies that map after
 * substituting registered functions; setPlaceIds does both in one call. considersPlaces and
 * getPlaces look names up in the net instead. bma2arithmetic assembles a new function in the
 * shared builder_, which it resets first, so it must not be called while another function is being
 * built there.
 */
#include "analyser/net_functions/NetFunctions.h"

#include <map>
#include <string>
#include <vector>

#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet/WeightsAccu.h"
#include "analyser/net/ptnet_order/OrderingFiles.h"
#include "common/exc/Exc.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/Symbol.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/repr/MassActionFunction.h"

namespace kelvor::net_functions {

using kelvor::ptnet::Place;

namespace {

// Both default to false and may be missing where no driver registered them.
bool conversionOption(const char* name) { return kelvor::ptnet::orderOption(name, false); }

// Puts the builder's mode back however the build ends.
class StackModeGuard {
 public:
  explicit StackModeGuard(vesk::functions::AbstractFunctionBuilder& b) : b_(b), saved_(b.stackMode()) {
    b_.setStackMode(true);
  }
  ~StackModeGuard() { b_.setStackMode(saved_); }

 private:
  vesk::functions::AbstractFunctionBuilder& b_;
  bool saved_;
};

}  // namespace

void NetFunctionBinding::setPlaceIds(vesk::functions::Function& f, const std::vector<std::string>& leftUnbound) const {
  bindPlaceIds(f, placeIds(leftUnbound));
}

std::map<std::string, unsigned> NetFunctionBinding::placeIds(const std::vector<std::string>& leftUnbound) const {
  std::map<std::string, unsigned> ids;
  for (const Place* p : placeOrdering_) {
    if (p == nullptr) continue;
    ids.emplace(p->getName(), placeOrdering_.getIdx(p));  // the first of a name keeps it
  }
  // The id every variable has before it is bound.
  constexpr unsigned kUnbound = 4294967295u;
  // emplace does not overwrite, so a listed name that is also a place keeps its position.
  for (const std::string& name : leftUnbound) ids.emplace(name, kUnbound);
  return ids;
}

void NetFunctionBinding::bindPlaceIds(vesk::functions::Function& f, const std::map<std::string, unsigned>& ids) const {
  // Done before the ids are set, so that variables brought in by the substituted functions are
  // bound too.
  f.substituteFunctions(builder_.registry());
  vesk::functions::convertOptions options;
  options.convertCount = conversionOption("count2CountXY");
  options.convertLookup = conversionOption("lookup2Move2DGrid");
  f.setVariableIds(ids, options);
}

void NetFunctionBinding::processRegularExpressions(vesk::functions::Function& f) const {
  processRegularExpressions(f, placeNames());
}

std::vector<std::string> NetFunctionBinding::placeNames() const {
  std::vector<std::string> names;
  for (const auto& entry : placeOrdering_.names()) names.push_back(entry.first);
  return names;
}

void NetFunctionBinding::processRegularExpressions(vesk::functions::Function& f,
                                                   const std::vector<std::string>& names) const {
  f.processRegularExpressions(names);
}

bool NetFunctionBinding::considersPlaces(vesk::functions::Function& f) const {
  std::set<std::string> variables;
  f.getVariables(variables);
  // Names are tried first, because a function that is not bound yet has no usable ids.
  for (const auto& name : variables)
    if (net_.findPlaceByName(name) != nullptr) return true;
  // Negative only for one unbound variable, and for mass action.
  return static_cast<int32_t>(f.maximalVarId()) >= 0;
}

void NetFunctionBinding::getPlaces(vesk::functions::Function* f, std::set<Place*>& out) const {
  std::set<std::string> variables;
  f->getVariables(variables);
  // The set is sorted, so with several unknown names the alphabetically first one is reported.
  for (const auto& name : variables) {
    Place* p = net_.findPlaceByName(name);
    if (p == nullptr) throw vesk::functions::UnresolvedVariableException(VESK_HERE, name, f->toString());
    out.insert(p);
  }
}

// Works in postfix order: operands are pushed, and each operation combines the topmost ones. For
// rate c and input places A (weight 1) and B (weight 2), taken in that order, the steps are c, A,
// MUL, B, 2, BINOMIAL, MUL, giving c * A * BINOMIAL(B, 2). Without input arcs the result is just
// the rate.
vesk::functions::Function* NetFunctionBinding::bma2arithmetic(const vesk::functions::MassActionFunction* f,
                                                              const kelvor::ptnet::Trans* t) {
  if (t->getNet() == nullptr) throw vesk::exc::Exc(VESK_HERE, "transition " + t->getName() + " belongs to no net");
  builder_.reset();
  StackModeGuard mode(builder_);
  builder_.processReal(f->getRate());
  kelvor::ptnet::WeightsAccu<Place> accu;
  if (auto pre = t->getNet()->getPreArcs(t))
    for (const kelvor::ptnet::PTArc* a : *pre) accu(a);
  for (const auto& [place, weights] : accu) {
    // The same tokens can satisfy an input and a read arc, so the larger weight counts, not the
    // sum: pre = 1 and read = 2 give k = 2.
    const uint32_t k = std::max(weights->pre, weights->read);
    // Inhibitor-, reset- and modifier-only places need no tokens.
    if (k == 0 || k > weights->inhibitor) continue;
    builder_.processVariable(place->getName());
    // BINOMIAL(place, 1) equals the place's count, so the plain variable is enough for k = 1.
    if (k > 1) {
      builder_.processUnsigned(k);
      builder_.createOperation(vesk::functions::Symbol::BINOMIAL);
    }
    builder_.createOperation(vesk::functions::Symbol::MUL);
  }
  // The function is fetched before the guard's destructor restores the mode.
  return builder_.getFunction();
}

}  // namespace kelvor::net_functions
