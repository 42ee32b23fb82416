/*
 * Resolves a constant's group to one of its values. The environment maps the group to a value set
 * name, the registered positions map that name to an index, and constantValue reads the entry
 * there. A missing link in this chain gives index 0.
 */
#include "common/andl/builder.h"

namespace vesk::andl {

builder::builder() { registerGroup("all"); }

builder::~builder() = default;

void builder::registerValueSet(std::string name) {
  // Counts repeats too: after "a", "b", "a" a new name gets position 3.
  const auto position = static_cast<uint32_t>(valueSetNames_.size());
  valueSetPositions_.emplace(name, position);  // keeps the first position
  valueSetNames_.push_back(std::move(name));
}

uint32_t builder::getValueSetPosition(std::string name) {
  const auto it = valueSetPositions_.find(name);
  return it == valueSetPositions_.end() ? 0 : it->second;
}

void builder::registerGroup(std::string name) {
  groups_.insert(name);
  lastGroup_ = std::move(name);
}

std::string builder::lastRegisteredGroup() const { return lastGroup_; }

void builder::registerEnvironmentValue(std::string name, std::string value) {
  environment_[std::move(name)] = std::move(value);
}

void builder::setEnvironment(const vesk::misc::environment& env) { environment_ = env; }

uint32_t builder::groupIndex(std::string group) const {
  if (group.empty()) group = "all";
  if (!environment_.definesValue(group)) return 0;
  const auto it = valueSetPositions_.find(environment_.at(group));
  return it == valueSetPositions_.end() ? 0 : it->second;
}

std::string builder::constantValue(std::shared_ptr<Constant> constant) const {
  if (!constant || constant->values_.empty()) return {};
  const auto& values = constant->values_;
  const uint32_t i = groupIndex(constant->group_);
  // An index past the end or an empty entry falls back to the first value: {"5", ""} with index 1
  // gives "5".
  if (i < values.size() && !values[i].empty()) return values[i];
  return values.front();
}

}  // namespace vesk::andl
