// The builder that assembles an interchange net, keeping the very element
// objects it receives (readers may still change them afterwards).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "common/andl/builder.h"

namespace vesk::andl {

class simple_net_builder : public builder {
 public:
  simple_net_builder();
  ~simple_net_builder() override;

  void reset() override;
  void setName(std::string name) override;
  void setType(NetType type) override;
  void addFunction(std::shared_ptr<Function> function) override;
  void addConstant(std::shared_ptr<Constant> constant) override;
  void addObserver(std::shared_ptr<Observer> observer) override;
  // Duplicate names and members already assigned to another coarse node
  // raise vesk::exc::ParseExc and leave the net as it was.
  void addPlace(std::shared_ptr<Place> place) override;
  // A place left out of the net for having no arcs.
  void addIsolatedPlace(std::shared_ptr<Place> place);
  void addTransition(std::shared_ptr<Transition> transition) override;
  void addCoarse(std::shared_ptr<Coarse> coarse) override;
  void registerValueSet(std::string name) override;
  void addColorset(std::shared_ptr<Colorset> colorset) override;
  void addVariable(std::shared_ptr<Variable> variable) override;
  void addColorFunction(std::shared_ptr<ColorFunction> function) override;

  // The same net on every call, also while building goes on.
  std::shared_ptr<Net> get() const;

 private:
  std::shared_ptr<Net> net_;
  std::unordered_map<std::string, std::shared_ptr<Place>> places_;
  std::unordered_map<std::string, std::shared_ptr<Transition>> transitions_;
  std::unordered_map<std::string, std::shared_ptr<Coarse>> coarse_;
  std::unordered_map<std::string, std::string> assignedTo_;  // member name -> coarse name
};

}  // namespace vesk::andl
