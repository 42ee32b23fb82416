/*
 * Builds the records of a net and counts its arcs. The constructors store names, guards and
 * quantities as the texts they are given. A transition owns its two lists, but their entries are
 * shared pointers. addCondition and addUpdate append at the end, so a list keeps the order of the
 * calls, and nrArcs works from the list sizes alone.
 */
#include "common/andl/Net.h"

namespace vesk::andl {

// Copies member by member, so the copy has its own values_ and can be changed without touching
// this constant.
std::unique_ptr<Constant> Constant::copy() const { return std::make_unique<Constant>(*this); }

ColorFunction::ColorFunction(const std::string& name, const std::string& colorset,
                             std::list<std::pair<std::string, std::string>> params, const std::string& body)
    : name_(name), colorset_(colorset), params_(std::move(params)), body_(body) {}

ColorFunction::~ColorFunction() = default;

Place::Place(PlType type, const std::string& name, const std::string& marking, std::string colorset)
    : type_(type), name_(name), marking_(marking), colorset_(std::move(colorset)) {}

namespace {

char opOf(UpdateType type) {
  switch (type) {
    case UpdateType::set: return '=';
    case UpdateType::increase: return '+';
    case UpdateType::decrease: return '-';
  }
  return '?';  // a kind no reader gives; the writer rejects it
}

}  // namespace

// op_ is worked out once, here; assigning type_ later leaves the old character in place.
Update::Update(UpdateType type, const std::string& place, const std::string& value)
    : type_(type), place_(place), value_(value), op_(opOf(type)) {}

Transition::Transition(TrType type, const std::string& name)
    : type_(type),
      name_(name),
      conditions_(std::make_unique<ConditionList>()),
      updates_(std::make_unique<UpdateList>()) {}

// The raw pointers become owned by this transition, so they must come from new, and the caller
// must neither delete them nor give them to a second transition.
Transition::Transition(TrType type, const std::string& name, const std::string& guard, ConditionList* conditions,
                       UpdateList* updates, const std::string& function)
    : type_(type), name_(name), guard_(guard), conditions_(conditions), updates_(updates), function_(function) {}

Transition::~Transition() = default;

void Transition::addCondition(std::string place, std::string value, CondType type) {
  if (!conditions_) conditions_ = std::make_unique<ConditionList>();
  conditions_->push_back(std::make_shared<Condition>(Condition{type, std::move(place), std::move(value)}));
}

void Transition::addUpdate(std::string place, std::string value, UpdateType type) {
  if (!updates_) updates_ = std::make_unique<UpdateList>();
  updates_->push_back(std::make_shared<Update>(type, place, value));
}

Net::Net() = default;
Net::~Net() = default;

unsigned Net::nrArcs() const {
  unsigned n = 0;
  for (const auto& t : transitions_) {
    // Null entries and absent lists add nothing; a transition with two conditions and one update
    // adds 3.
    if (!t) continue;
    if (t->conditions_) n += static_cast<unsigned>(t->conditions_->size());
    if (t->updates_) n += static_cast<unsigned>(t->updates_->size());
  }
  return n;
}

}  // namespace vesk::andl
