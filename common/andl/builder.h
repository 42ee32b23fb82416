// The interface every net reader drives, one call per element in file order,
// with the bookkeeping of constant value sets and groups all builders share.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/andl/Net.h"
#include "common/auxi/Environment.h"

namespace vesk::andl {

class builder {
 public:
  builder();
  virtual ~builder();

  virtual void reset() = 0;
  virtual void setName(std::string name) = 0;
  virtual void setType(NetType type) = 0;
  virtual void addFunction(std::shared_ptr<Function> function) = 0;
  virtual void addConstant(std::shared_ptr<Constant> constant) = 0;
  virtual void addObserver(std::shared_ptr<Observer> observer) = 0;
  virtual void addPlace(std::shared_ptr<Place> place) = 0;
  virtual void addTransition(std::shared_ptr<Transition> transition) = 0;
  virtual void addCoarse(std::shared_ptr<Coarse> coarse) = 0;
  // A repeated name keeps its first position but takes a further slot.
  virtual void registerValueSet(std::string name);
  // 0 for a name never registered.
  virtual uint32_t getValueSetPosition(std::string name);
  virtual void registerGroup(std::string name);
  virtual std::string lastRegisteredGroup() const;
  virtual void addColorset(std::shared_ptr<Colorset> colorset) = 0;
  virtual void addVariable(std::shared_ptr<Variable> variable) = 0;
  virtual void addColorFunction(std::shared_ptr<ColorFunction> function) = 0;
  // Maps a constant group to the name of the value set it uses.
  virtual void registerEnvironmentValue(std::string name, std::string value);
  virtual void setEnvironment(const vesk::misc::environment& env);

  // Position of the value set the environment selects for the group, else 0.
  uint32_t groupIndex(std::string group) const;
  // The value of the constant that counts; the empty text without values.
  std::string constantValue(std::shared_ptr<Constant> constant) const;

 private:
  std::map<std::string, uint32_t> valueSetPositions_;
  std::vector<std::string> valueSetNames_;
  vesk::misc::environment environment_;
  std::set<std::string> groups_;
  std::string lastGroup_;
};

}  // namespace vesk::andl
