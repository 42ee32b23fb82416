/*
 * Holds the constants of a net and applies the user's value texts to them as they are registered.
 * A text may name another constant, so it is resolved through the constants registered so far
 * before it is parsed; a constant must therefore be registered before others refer to it. Both
 * registries are process-wide objects made on first use, and the typed lookup functions read from
 * the shared constant registry.
 */
#include "analyser/const/ConstantsRegistry.h"

#include <ostream>
#include <set>
#include <sstream>

#include "analyser/const/BasicConstant.h"
#include "common/auxi/Conversions.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"

namespace kelvor::constants {

namespace {

// The value of a constant as a text a constant of any type can read, or
// false when it has no such value.
bool valueText(const Constant* constant, std::string& text) {
  if (constant == nullptr || !constant->hasValue()) return false;
  if (auto s = dynamic_cast<const BasicConstant<std::string>*>(constant)) {
    text = s->getValue();
    return true;
  }
  if (auto i = dynamic_cast<const BasicConstant<int>*>(constant)) {
    text = vesk::aux::toString(i->getValue());
    return true;
  }
  if (auto d = dynamic_cast<const BasicConstant<double>*>(constant)) {
    std::ostringstream os;
    // Six significant digits are passed on: 0.123456789 becomes 0.123457.
    os.precision(6);
    os << d->getValue();
    text = os.str();
    return true;
  }
  return false;
}

// The stored type must match exactly: an int constant is not found as a double. An unknown name,
// another type and a missing value all give null.
template <class T>
const BasicConstant<T>* valued(const std::string& name) {
  auto typed = dynamic_cast<const BasicConstant<T>*>(getConstantRegistry().lookUpConstant(name));
  return typed != nullptr && typed->hasValue() ? typed : nullptr;
}

}  // namespace

ConstantsRegistry::~ConstantsRegistry() { clear(); }

void ConstantsRegistry::clear() {
  // Pointers obtained from lookUpConstant or getConstants dangle after this. The value registry is
  // left as it is, so its texts apply to constants registered later.
  for (Constant* constant : constants_) delete constant;
  constants_.clear();
  errorDetected_ = false;
}

// Follows names until the text names no constant with a value: with N holding "M" and M holding 5,
// "N" becomes "5". If A holds "B" and B holds "A", "A" leads to B and back, and the repeated name
// ends the loop with "A".
std::string ConstantsRegistry::resolve(std::string text) const {
  // Names already followed: constants whose values name each other end here.
  std::set<std::string> visited;
  std::string next;
  while (visited.insert(text).second && valueText(lookUpConstant(text), next)) text = next;
  return text;
}

void ConstantsRegistry::registerConstant(Constant* constant) {
  const std::string name = constant->getName();
  if (name.empty()) throw vesk::exc::Exc(VESK_HERE, "empty name");
  if (lookUpConstant(name) != nullptr) {
    WARNING("shortcut \"%s\" was already registered", name.c_str());
    return;
  }
  // From here on the registry owns the constant, even if setting its value below throws, so the
  // caller must not delete it then.
  constants_.push_back(constant);

  const vesk::misc::environment& values = getValueRegistry();
  if (values.definesValue(name)) {
    const std::string& text = values.at(name);
    MESSAGE("%s\n", ("constant " + name + " registered " + "with value < " + text + " > ").c_str());
    // The constant is already in the list, so a text equal to its own name resolves to the value
    // it had before.
    constant->setValueString(resolve(text));
  }
  constant->onRegister(*this);
}

Constant* ConstantsRegistry::lookUpConstant(const std::string& name) const {
  for (Constant* constant : constants_) {
    if (constant->getName() == name) return constant;
  }
  return nullptr;
}

void ConstantsRegistry::output(std::ostream& os) const {
  for (const Constant* constant : constants_) constant->print(os);
}

void ConstantsRegistry::parse(int, char**, std::ostream&) {}

ConstantsRegistry& getConstantRegistry() {
  static ConstantsRegistry registry;
  return registry;
}

vesk::misc::environment& getValueRegistry() {
  static vesk::misc::environment values;
  return values;
}

int lookUpIntConstantValue(const std::string& name) {
  if (auto constant = valued<int>(name)) return constant->getValue();
  throw vesk::exc::Exc(VESK_HERE, "no integer value for constant with name" + name);
}

double lookUpDoubleConstantValue(const std::string& name) {
  if (auto constant = valued<double>(name)) return constant->getValue();
  throw vesk::exc::Exc(VESK_HERE, "no double value for constant with name " + name);
}

std::string lookUpStringConstantValue(const std::string& name) {
  if (auto constant = valued<std::string>(name)) return constant->getValue();
  throw vesk::exc::Exc(VESK_HERE, "no string value for constant with name " + name);
}

}  // namespace kelvor::constants
