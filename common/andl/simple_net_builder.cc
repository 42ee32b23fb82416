/*
 * Collects the elements a parser reports into one shared net, in the order they arrive. Most calls
 * just append to a list of the net. Places, transitions and coarse nodes are also entered in maps
 * by name, which serve to reject duplicates and to word the errors about coarse members. Those
 * errors name a member's kind correctly only if places and transitions are added before the coarse
 * nodes that group them.
 */
#include "common/andl/simple_net_builder.h"

#include "common/exc/Exc.h"

namespace vesk::andl {

simple_net_builder::simple_net_builder() : net_(std::make_shared<Net>()) {}

simple_net_builder::~simple_net_builder() = default;

void simple_net_builder::reset() {}

void simple_net_builder::setName(std::string name) { net_->name_ = std::move(name); }

void simple_net_builder::setType(NetType type) { net_->type_ = type; }

void simple_net_builder::addFunction(std::shared_ptr<Function> function) {
  net_->functions_.push_back(std::move(function));
}

void simple_net_builder::addConstant(std::shared_ptr<Constant> constant) {
  net_->constants_.push_back(std::move(constant));
}

void simple_net_builder::addObserver(std::shared_ptr<Observer> observer) {
  net_->observers_.push_back(std::move(observer));
}

void simple_net_builder::addPlace(std::shared_ptr<Place> place) {
  // The check stands before both insertions, so a duplicate changes neither the map nor the net.
  // Places and transitions have separate maps, so a place and a transition may share a name.
  if (places_.count(place->name_)) throw vesk::exc::ParseExc(VESK_HERE, "non unique identifier: " + place->name_);
  places_.emplace(place->name_, place);
  net_->places_.push_back(std::move(place));
}

// Isolated places are neither checked for duplicates nor entered in places_, so their names stay
// free for addPlace.
void simple_net_builder::addIsolatedPlace(std::shared_ptr<Place> place) { net_->isolated_.push_back(std::move(place)); }

void simple_net_builder::addTransition(std::shared_ptr<Transition> transition) {
  if (transitions_.count(transition->name_)) {
    throw vesk::exc::ParseExc(VESK_HERE, "non unique identifier: " + transition->name_);
  }
  transitions_.emplace(transition->name_, transition);
  net_->transitions_.push_back(std::move(transition));
}

void simple_net_builder::addCoarse(std::shared_ptr<Coarse> coarse) {
  const std::string& name = coarse->name_;
  if (coarse_.count(name)) throw vesk::exc::ParseExc(VESK_HERE, "non unique identifier: " + name);
  for (const auto& member : coarse->members_) {
    // Only the wording depends on this choice. If p1 belongs to A and is then listed in B, the
    // text reads "coarse 'B': place 'p1' is already assigned to coarse 'A'".
    const char* what = "': coarse '";
    if (coarse->type_ == 0 && places_.count(member)) {
      what = "': place '";
    } else if (coarse->type_ == 1 && transitions_.count(member)) {
      what = "': transition '";
    }
    const auto it = assignedTo_.find(member);
    if (it != assignedTo_.end()) {
      throw vesk::exc::ParseExc(
          VESK_HERE, "coarse '" + name + what + member + "' is already assigned to coarse '" + it->second + "'");
    }
    // Recording each member at once also catches one that is listed twice in the same coarse node.
    assignedTo_.emplace(member, name);
  }
  coarse_.emplace(name, coarse);
  net_->coarse_.push_back(std::move(coarse));
}

void simple_net_builder::registerValueSet(std::string name) {
  // The base class must get the name first, because the next line moves it away.
  builder::registerValueSet(name);
  net_->valuesets_.push_back(std::move(name));
}

void simple_net_builder::addColorset(std::shared_ptr<Colorset> colorset) {
  net_->colorsets_.push_back(std::move(colorset));
}

void simple_net_builder::addVariable(std::shared_ptr<Variable> variable) {
  net_->variables_.push_back(std::move(variable));
}

void simple_net_builder::addColorFunction(std::shared_ptr<ColorFunction> function) {
  net_->colorfunctions_.push_back(std::move(function));
}

std::shared_ptr<Net> simple_net_builder::get() const { return net_; }

}  // namespace vesk::andl
