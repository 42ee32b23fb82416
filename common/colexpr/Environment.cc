/*
 * Keeps the colour sets, variables, bindings and colour functions of a net in separate maps tied
 * together by name. The names map is the gate: a registration claims its name there first and
 * fills the other tables only on success. A variable stores just the name of its colour set, so
 * typed access goes from variable to set name to set, and a binding is checked against that set
 * when it is stored. Failures are thrown as exceptions, except that unsetting a variable of the
 * wrong type only prints a message.
 */
#include "common/colexpr/Environment.h"

#include <iostream>

#include "common/andl/Net.h"
#include "common/exc/Exc.h"

namespace vesk::colexpr {

namespace {

[[noreturn]] void fail(int line, const std::string& msg) {
  throw exc::Exc(exc::Exc::FileLine{"vesk/colexpr/environment", line}, msg);
}

}  // namespace

// A taken name gives false and keeps its earlier kind, since emplace does not overwrite; the other
// register methods turn that false into an exception.
bool environment::registerName(const std::string& name, TType kind) { return names.emplace(name, kind).second; }

bool environment::registerIntColorset(const std::string& name, const ds::IntSet& set) {
  if (!registerName(name, INT_COLORSET)) fail(__LINE__, "unable to register Int colorset " + name + "\n");
  intColorsets.emplace(name, set);
  colorsetExpressions[name] = set.toString();
  // All integer sets share the component type "n", so the descriptor alone does not tell which set
  // it came from; string sets do the same with "s".
  colorsetDescriptors[name] = element_descriptor(element_descriptor::SET, "n");
  return true;
}

bool environment::registerStringColorset(const std::string& name, const ds::StringSet& set) {
  if (!registerName(name, STRING_COLORSET)) fail(__LINE__, "unable to register String colorset " + name + "\n");
  stringColorsets.emplace(name, set);
  colorsetExpressions[name] = set.toString();
  colorsetDescriptors[name] = element_descriptor(element_descriptor::SET, "s");
  return true;
}

bool environment::registerColorsetDescriptor(const std::string& name, const element_descriptor& descriptor) {
  // No defining expression is stored here, so looking one up for this name gives an empty text
  // unless registerColorset adds it.
  if (!registerName(name, COLORSET)) fail(__LINE__, "unable to register colorset " + name + "\n");
  colorsetDescriptors[name] = descriptor;
  return true;
}

bool environment::registerColorset(const std::string& name, const element_descriptor& descriptor,
                                   const std::string& definition) {
  registerColorsetDescriptor(name, descriptor);
  colorsetExpressions[name] = definition;
  return true;
}

bool environment::registerVariable(const std::string& name, const std::string& colorset) {
  // An unknown colour set goes unnoticed here and shows only later, when a typed lookup or binding
  // of the variable fails.
  if (!registerName(name, VARIABLE)) fail(__LINE__, "unable to register variable " + name + "\n");
  variableColorsets[name] = colorset;
  return true;
}

bool environment::registerAuxilaryVariable(const std::string& name, const std::string& colorset) {
  // This throws on a taken name before the name is marked auxiliary, so removeAuxilaryVariables
  // can never delete an ordinary variable or colour set of that name.
  registerVariable(name, colorset);
  auxilaryVariables.insert(name);
  return true;
}

void environment::registerColorFunction(const std::shared_ptr<andl::ColorFunction>& function) {
  if (!function) fail(__LINE__, "unable to register an empty color function\n");
  // The names map is not consulted, so a function may share its name with a colour set or
  // variable.
  colorFunctions[function->name_] = function;
}

const ds::IntSet& environment::getIntColorset(const std::string& name) const {
  const auto found = intColorsets.find(name);
  if (found == intColorsets.end()) fail(__LINE__, "accessing undefined colorset: " + name + "\n");
  return found->second;
}

const ds::StringSet& environment::getStringColorset(const std::string& name) const {
  const auto found = stringColorsets.find(name);
  if (found == stringColorsets.end()) fail(__LINE__, "accessing undefined colorset: " + name + "\n");
  return found->second;
}

std::string environment::getVarColorsetName(const std::string& name) const {
  const auto found = variableColorsets.find(name);
  return found == variableColorsets.end() ? std::string() : found->second;
}

bool environment::isIntVariable(const std::string& name) const {
  return isVariable(name) && isIntColorset(getVarColorsetName(name));
}

bool environment::isStringVariable(const std::string& name) const {
  return isVariable(name) && isStringColorset(getVarColorsetName(name));
}

const ds::IntSet& environment::getIntVarColorset(const std::string& name) const {
  const std::string set = getVarColorsetName(name);
  // A name that is no variable, or one whose set is not an integer set, ends in the same failure,
  // so callers need no check of their own.
  const auto found = intColorsets.find(set);
  if (found == intColorsets.end()) fail(__LINE__, "wrong set type '" + set + "' for variable '" + name + "'\n");
  return found->second;
}

const ds::StringSet& environment::getStringVarColorset(const std::string& name) const {
  const std::string set = getVarColorsetName(name);
  const auto found = stringColorsets.find(set);
  if (found == stringColorsets.end()) fail(__LINE__, "wrong set type '" + set + "' for variable '" + name + "'\n");
  return found->second;
}

element_descriptor environment::lookUpColorset(const std::string& name) const {
  const auto found = colorsetDescriptors.find(name);
  return found == colorsetDescriptors.end() ? element_descriptor() : found->second;
}

std::string environment::lookUpColorsetExpression(const std::string& name) const {
  const auto found = colorsetExpressions.find(name);
  return found == colorsetExpressions.end() ? std::string() : found->second;
}

element_descriptor environment::lookUpName(const std::string& name) const {
  const auto found = names.find(name);
  if (found == names.end()) return element_descriptor();
  if (found->second != VARIABLE) return lookUpColorset(name);
  // A variable over an integer set, whose descriptor is a SET of "n", comes back as an ELEMENT of
  // "n", the form elementOf expects for a colour. Descriptors of other kinds pass through
  // unchanged.
  element_descriptor d = lookUpColorset(getVarColorsetName(name));
  if (d.type == element_descriptor::SET || d.type == element_descriptor::CONSTRAINED_SET) {
    d.type = element_descriptor::ELEMENT;
  }
  return d;
}

std::vector<std::string> environment::varNames() const {
  std::vector<std::string> result;
  result.reserve(variableColorsets.size());
  // Auxiliary variables are included, as they live in the same map.
  for (const auto& entry : variableColorsets) result.push_back(entry.first);
  return result;
}

std::shared_ptr<andl::ColorFunction> environment::lookUpColorFunction(const std::string& name) const {
  const auto found = colorFunctions.find(name);
  if (found == colorFunctions.end()) return nullptr;
  const andl::ColorFunction& f = *found->second;
  // Building a new object keeps a caller's changes to these fields away from the registered
  // function.
  return std::make_shared<andl::ColorFunction>(f.name_, f.colorset_, f.params_, f.body_);
}

void environment::setIntVarValue(const std::string& name, int value) {
  // Fails for a variable that is not over an integer set as well as for a value outside it; the
  // binding is written only after both checks.
  if (!getIntVarColorset(name).member(value)) {
    fail(__LINE__, "value: " + std::to_string(value) + "violates domain contraint of given colorset " +
                       getVarColorsetName(name) + "\n");
  }
  intValues[name] = value;
}

void environment::setStringVarValue(const std::string& name, int index) {
  const ds::StringSet& set = getStringVarColorset(name);
  // Positions start at 0: in a set of three elements 2 is accepted and 3 fails. The sign is tested
  // first because a negative index would turn into a huge unsigned number.
  if (index < 0 || static_cast<uint64_t>(index) >= set.size()) {
    fail(__LINE__, "value: " + std::to_string(index) + "violates domain contraint of given colorset " +
                       getVarColorsetName(name) + "\n");
  }
  stringValues[name] = set[static_cast<uint64_t>(index)];
}

void environment::setStringVarValue(const std::string& name, const std::string& value) {
  if (!getStringVarColorset(name).member(value)) {
    fail(__LINE__,
         "value: " + value + "violates domain contraint of given colorset " + getVarColorsetName(name) + "\n");
  }
  stringValues[name] = value;
}

int environment::getIntVarValue(const std::string& name) const {
  const auto found = intValues.find(name);
  if (found == intValues.end()) fail(__LINE__, "accessing unspecified value for variable: " + name + "\n");
  return found->second;
}

const std::string& environment::getStringVarValue(const std::string& name) const {
  const auto found = stringValues.find(name);
  // The reference returned below points into the map, so it ends when the variable is unset and
  // shows the new value after a rebinding.
  if (found == stringValues.end()) fail(__LINE__, "accessing unspecified value for variable: " + name + "\n");
  return found->second;
}

void environment::unsetIntVarValue(const std::string& name) {
  if (!isIntColorset(getVarColorsetName(name))) {
    std::cout << "error :no Int colorset defined for variable " << name << " \n";
  }
  // The binding is erased even after the message, and erasing an absent one does nothing.
  intValues.erase(name);
}

void environment::unsetStringVarValue(const std::string& name) {
  if (!isStringColorset(getVarColorsetName(name))) {
    std::cout << "error :no String colorset defined for variable " << name << " \n";
  }
  stringValues.erase(name);
}

void environment::removeAuxilaryVariables() {
  for (const std::string& name : auxilaryVariables) {
    intValues.erase(name);
    stringValues.erase(name);
    // The variable and its claimed name must go together: a name left in names would make the next
    // registration of the same auxiliary variable throw.
    variableColorsets.erase(name);
    names.erase(name);
  }
  auxilaryVariables.clear();
}

}  // namespace vesk::colexpr
