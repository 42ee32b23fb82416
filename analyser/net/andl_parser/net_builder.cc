/*
 * Evaluates the texts of constants, places and transitions and writes the results into the net and
 * the registries. For a transition, processCondition and processUpdate first merge all entries on
 * one place in maps keyed by place name; makeArcs then turns the merged entries into arcs.
 * Functions and constants must arrive before the texts that use them, and places before the
 * transitions that touch them or name them in a rate. While an element is read, element_ names it
 * for error messages, and position_ adds the place in the input.
 */
#include "analyser/net/andl_parser/net_builder.h"

#include <algorithm>
#include <sstream>
#include <type_traits>

#include "analyser/const/BasicConstant.h"
#include "analyser/const/ConstantsRegistry.h"
#include "analyser/net/andl_parser/RateCheck.h"
#include "analyser/net/ptnet/CountValue.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/exc/Exc.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/parser/FunctionParser.h"

namespace kelvor::net {

using kelvor::ptnet::Place;
using kelvor::ptnet::PTArc;
using kelvor::ptnet::TPArc;
using kelvor::ptnet::Trans;

namespace {

// A null pointer tells a missing entry from an entry of 0; makeArcs needs this, since an
// assignment of 0 still has to empty the place.
const uint32_t* entry(const std::map<std::string, uint32_t>& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

std::string numberText(double x) {
  std::ostringstream os;
  // Seventeen digits tell any two doubles apart. With the default of six, 4294967296 would appear
  // as 4.29497e+09 and hide by how little it misses the range.
  os.precision(17);
  os << x;
  return os.str();
}

}  // namespace

net_builder::net_builder(kelvor::ptnet::PTNet* net, vesk::functions::AbstractFunctionBuilder* functionBuilder,
                         vesk::functions::FunctionParser* functionParser)
    : net_(net), functionBuilder_(functionBuilder), functionParser_(functionParser) {
  setEnvironment(kelvor::constants::getValueRegistry());
}

net_builder::~net_builder() = default;

void net_builder::setName(std::string name) { net_->setName(name); }

double net_builder::evaluate(const std::string& text) {
  std::unique_ptr<vesk::functions::Function> f;
  try {
    f.reset(vesk::functions::parseFunctionString(*functionParser_, text));
  } catch (const vesk::functions::ParseException& e) {
    // A ";" missing at the end of an entry lets the next one run into it.
    valueError(text, "is no expression (" + plainMessage(e.getMsg()) + ")");
  }
  // Registered constants and functions are put in before computing, so a marking such as 2*N works
  // once N has been added.
  f->substituteFunctions(functionBuilder_->registry());
  std::unique_ptr<vesk::functions::FunctionArgument> argument(f->createFunctionArgument());
  return f->compute(argument.get(), 0);
}

void net_builder::valueError(const std::string& text, const std::string& problem) const {
  std::string where = element_.empty() ? "" : " of the " + element_;
  if (position_) where += position_();
  throw vesk::exc::ParseExc(VESK_HERE, "the value \"" + text + "\"" + where + " " + problem + "\n");
}

uint32_t net_builder::unsignedValue(const std::string& text) {
  const double x = evaluate(text);
  uint32_t n;
  // valueError does not return, so n is set whenever the return is reached.
  if (!kelvor::ptnet::toTokenCount(x, n))
    valueError(text, "is " + numberText(x) + ", not a token count or weight from 0 to 4294967295");
  return n;
}

uint32_t net_builder::checkedSum(uint32_t a, uint32_t b, const std::string& text) const {
  // Added in 64 bits, where two 32-bit values cannot wrap: 4294967295 + 1 gives 4294967296 and is
  // refused instead of turning into 0.
  const uint64_t s = static_cast<uint64_t>(a) + b;
  if (s > 4294967295u) valueError(text, "makes a sum past 4294967295");
  return static_cast<uint32_t>(s);
}

void net_builder::addFunction(std::shared_ptr<vesk::andl::Function> function) {
  if (!function) return;
  // The head is itself parsed from text: the name f with the parameters "x,y" is read as "f(x,y)".
  std::unique_ptr<vesk::functions::Function> head(
      vesk::functions::parseFunctionString(*functionParser_, function->name_ + "(" + function->params_ + ")"));
  vesk::functions::Function* body = vesk::functions::parseFunctionString(*functionParser_, function->body_);
  // The builder takes the body over; the head stays ours.
  functionBuilder_->registerFunctionTemplate(head.get(), body, true);
  // A new function can change what a text that passed before means, so all remembered rates are
  // dropped.
  rates_.forget();
}

void net_builder::addConstant(std::shared_ptr<vesk::andl::Constant> constant) {
  // A constant without values, or with an empty chosen text, is passed over without an error; so
  // is one whose type is neither integer nor real.
  if (!constant || constant->values_.empty()) return;
  const std::string text = constantValue(constant);
  if (text.empty()) return;
  switch (constant->type_) {
    case vesk::andl::ConstType::integer: registerConstant<int>(constant->name_, text); break;
    case vesk::andl::ConstType::real: registerConstant<double>(constant->name_, text); break;
    default: break;
  }
}

template <class T>
void net_builder::registerConstant(const std::string& name, const std::string& text) {
  element_ = "constant " + name;
  // Function texts would read the name as the function's or the number's.
  if (const char* role = vesk::functions::reservedWordRole(name)) {
    throw vesk::exc::ParseExc(VESK_HERE, name + " is " + role + ": the " + element_ + (position_ ? position_() : "") +
                                             " needs another name\n");
  }
  // Evaluated before the name is registered, so the text can build only on what was added earlier.
  const double x = evaluate(text);
  T v;
  if constexpr (std::is_same_v<T, int>) {
    int32_t i;
    if (!kelvor::ptnet::toInt32(x, i)) valueError(text, "is " + numberText(x) + ", not a 32-bit integer");
    v = i;
  } else {
    v = x;
  }
  element_.clear();
  auto* c = new kelvor::constants::BasicConstant<T>(name);
  c->setValue(v);
  auto& registry = kelvor::constants::getConstantRegistry();
  registry.registerConstant(c);
  // A name registered before leaves the constant with us.
  if (registry.lookUpConstant(name) != c) delete c;

  // To function texts the constant is a function without parameters whose body is its number;
  // substituteFunctions puts that number in wherever the name stands.
  std::unique_ptr<vesk::functions::Function> head(functionBuilder_->createVariable(name, false));
  functionBuilder_->registerFunctionTemplate(head.get(),
                                             functionBuilder_->createConstantFunction(static_cast<double>(v)), false);
  rates_.forget();
}

// The header declares these two as extern, so other sources link against the code made here; a
// further type needs a line in both places.
template void net_builder::registerConstant<int>(const std::string&, const std::string&);
template void net_builder::registerConstant<double>(const std::string&, const std::string&);

void net_builder::addPlace(std::shared_ptr<vesk::andl::Place> place) {
  if (!place) return;
  // A second place of one name would take the arcs of both.
  const std::string here = position_ ? position_() : std::string();
  if (net_->findPlaceByName(place->name_) != nullptr) {
    throw vesk::exc::ParseExc(
        VESK_HERE, "the place " + place->name_ + placeWhere_[place->name_] + " is declared again" + here + "\n");
  }
  // Every rate, formula and implicit reward structure reads the place's
  // name as a function text, where such a word is the function's.
  const vesk::functions::NameReading reading = vesk::functions::nameReading(place->name_);
  if (const char* role = reading.reservedRole) {
    throw vesk::exc::ParseExc(VESK_HERE, place->name_ + " is " + role + ": the place " + place->name_ + here +
                                             " needs another name\n");
  }
  placeWhere_[place->name_] = here;
  element_ = "place " + place->name_;
  const uint32_t tokens = unsignedValue(place->marking_);
  element_.clear();
  net_->add(new Place(place->name_, place->name_, tokens, place->fixed_, place->prefix_));
  // Narrower than forget: the shapes that passed stay valid, so places and transitions may
  // alternate without each rate being parsed again.
  rates_.addPlace(place->name_, reading.readsAsName, *functionParser_);
}

void net_builder::addConstantPlace(const std::shared_ptr<vesk::andl::Place>& place) {
  if (!place) return;
  element_ = "place " + place->name_;
  const uint32_t tokens = unsignedValue(place->marking_);
  element_.clear();
  net_->addConstantPlace(place->name_, tokens, place->prefix_);
}

// The maps describe one transition only; anything left over would give the next transition arcs it
// does not have.
void net_builder::resetTokenInfo() {
  lowerBounds_.clear();
  upperBounds_.clear();
  decrements_.clear();
  increments_.clear();
  plainTests_.clear();
  assignments_.clear();
  touchedPlaces_.clear();
}

// Reduces a condition to lower <= count < upper and intersects it with earlier ones on the same
// place: at least 2 and at least 5 leave the lower bound 5, less than 9 and less than 7 leave the
// upper bound 7.
void net_builder::processCondition(std::shared_ptr<vesk::andl::Condition>& condition) {
  const std::string& p = condition->place_;
  touchedPlaces_[p] = 1;
  // A bare mention carries no bound, so its value text is not evaluated.
  if (condition->type_ == vesk::andl::CondType::bare) {
    plainTests_[p] = 1;
    return;
  }
  const uint32_t v = unsignedValue(condition->value_);
  auto lower = [&](uint32_t x) {
    auto [it, fresh] = lowerBounds_.emplace(p, x);
    if (!fresh) it->second = std::max(it->second, x);
  };
  auto upper = [&](uint32_t x) {
    auto [it, fresh] = upperBounds_.emplace(p, x);
    if (!fresh) it->second = std::min(it->second, x);
  };
  switch (condition->type_) {
    case vesk::andl::CondType::equal:
      // Equal to 3 becomes the lower bound 3 and the strict upper bound 4, the pair by which
      // makeArcs recognises a fixed count.
      lower(v);
      // The strict bound v + 1 must fit.
      upper(checkedSum(v, 1, condition->value_));
      break;
    case vesk::andl::CondType::less: upper(v); break;
    case vesk::andl::CondType::atLeast: lower(v); break;
    default: break;
  }
}

// Repeated increases add up, as do repeated decreases: increases by 2 and by 3 give 5. Of several
// assignments to one place the largest stays, whatever their order.
void net_builder::processUpdate(std::shared_ptr<vesk::andl::Update>& update) {
  const std::string& p = update->place_;
  touchedPlaces_[p] = 1;
  const uint32_t v = unsignedValue(update->value_);
  auto sum = [&](std::map<std::string, uint32_t>& m) {
    auto [it, fresh] = m.emplace(p, v);
    if (!fresh) it->second = checkedSum(it->second, v, update->value_);
  };
  switch (update->type_) {
    case vesk::andl::UpdateType::set: {
      auto [it, fresh] = assignments_.emplace(p, v);
      if (!fresh) it->second = std::max(it->second, v);
      break;
    }
    case vesk::andl::UpdateType::increase: sum(increments_); break;
    case vesk::andl::UpdateType::decrease: sum(decrements_); break;
  }
}

// Works on one place of the transition. The caller's arcNr runs on across the places, so the ids
// Arc_t_0, Arc_t_1 and so on stay distinct within the transition t.
void net_builder::makeArcs(const std::string& t, const std::string& p, unsigned& arcNr) {
  auto id = [&]() { return "Arc_" + t + "_" + std::to_string(arcNr++); };
  auto pt = [&](PTArc::ArcType type, uint32_t w) { net_->add(new PTArc(id(), p, t, type, w)); };
  auto tp = [&](uint32_t w) { net_->add(new TPArc(id(), t, p, w)); };

  const uint32_t* L = entry(lowerBounds_, p);
  const uint32_t* U = entry(upperBounds_, p);
  const uint32_t* D = entry(decrements_, p);
  const uint32_t* I = entry(increments_, p);
  const uint32_t* A = entry(assignments_, p);
  bool preArcMade = false;

  // The bound is strict, which is just what an inhibitor arc says: with weight 4 it lets the
  // transition fire only below 4 tokens.
  if (U) {
    pt(PTArc::inhibitorArc, *U);
    preArcMade = true;
  }
  // A lower bound of 0 holds for any count and needs no arc.
  if (L && *L != 0) {
    pt(PTArc::readArc, *L);
    preArcMade = true;
  }
  if (A) {
    // The sum is taken in 64 bits, else a lower bound of 4294967295 would wrap to 0 and match an
    // upper bound of 0.
    if (!L || !U || static_cast<uint64_t>(*L) + 1 != *U) {
      // The count is not pinned down: empty the place, then set it.
      pt(PTArc::resetArc, 0);
      if (*A != 0) tp(*A);
      preArcMade = true;
    } else if (*L < *A) {
      // The count before firing is known to be L here, so the difference is enough: equal to 3 and
      // set to 5 adds 2 tokens, equal to 5 and set to 3 takes 2 away, and equal values need no
      // arc.
      tp(*A - *L);
    } else if (*L > *A) {
      pt(PTArc::ordinaryArc, *L - *A);
      preArcMade = true;
    }
  }
  if (I) tp(*I);
  if (D) {
    pt(PTArc::ordinaryArc, *D);
  } else if (plainTests_.count(p) && !preArcMade) {
    // A place that is only mentioned would otherwise have no arc from it to the transition; the
    // modifier arc keeps that link.
    pt(PTArc::modifierArc, 0);
  }
}

void net_builder::addTransition(std::shared_ptr<vesk::andl::Transition> transition) {
  if (!transition) return;
  const std::string& name = transition->name_;
  auto* trans = new Trans(name, name, transition->function_, transition->prefix_);
  if (transition->type_ == vesk::andl::TrType::immediate) trans->setSection(Trans::Section::immediate);
  if (transition->type_ == vesk::andl::TrType::deterministic) trans->setSection(Trans::Section::deterministic);
  // The transition enters the net before its arcs, which refer to it by id.
  net_->add(trans);
  resetTokenInfo();
  element_ = "transition " + name;
  if (transition->conditions_)
    for (auto& c : *transition->conditions_)
      if (c) processCondition(c);
  if (transition->updates_)
    for (auto& u : *transition->updates_)
      if (u) processUpdate(u);
  const auto where = [this] { return position_ ? position_() : std::string(); };
  // All touched places are looked up before the first arc is made. The map is sorted, so the first
  // missing name in that order is reported, and arcs are numbered by place name, not by the order
  // in the input.
  for (const auto& entry : touchedPlaces_) {
    if (net_->findPlaceByName(entry.first) == nullptr)
      throw vesk::exc::ParseExc(VESK_HERE, entry.first + ": place not found! (the " + element_ + where() + ")\n");
  }
  // Checked against the net as it stands now, so a place named in the rate must already have been
  // added.
  const std::string fault = rates_.fault(transition->function_, *net_, *functionParser_);
  if (!fault.empty()) {
    throw vesk::exc::ParseExc(
        VESK_HERE, "the rate \"" + transition->function_ + "\" of the " + element_ + where() + " " + fault + "\n");
  }
  element_.clear();
  unsigned arcNr = 0;
  for (const auto& entry : touchedPlaces_) makeArcs(name, entry.first, arcNr);
}

}  // namespace kelvor::net
