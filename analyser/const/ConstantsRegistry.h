// The named constants of the current net, and the value registry of the
// texts the user assigned with the option const. Registering a constant
// whose name has a value text there replaces the constant's own value.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "analyser/const/Constant.h"
#include "common/auxi/Environment.h"

namespace kelvor::constants {

class ConstantsRegistry {
 public:
  ConstantsRegistry() = default;
  ConstantsRegistry(const ConstantsRegistry&) = delete;
  ConstantsRegistry& operator=(const ConstantsRegistry&) = delete;
  ~ConstantsRegistry();

  // Takes ownership of the constant once it is appended. A name registered
  // before only gives a warning; the caller then keeps the constant.
  void registerConstant(Constant* constant);
  // The first registered constant of exactly that name, or null.
  Constant* lookUpConstant(const std::string& name) const;
  // Deletes every constant; a process that reads several nets starts each afresh.
  void clear();

  // One declaration line per constant, in registration order.
  void output(std::ostream& os) const;
  std::size_t size() const { return constants_.size(); }
  const std::vector<Constant*>& getConstants() const { return constants_; }

  bool errorDetected() const { return errorDetected_; }
  void parse(int argc, char** argv, std::ostream& os);

 private:
  // The value text after following names of registered constants.
  std::string resolve(std::string text) const;

  std::vector<Constant*> constants_;
  bool errorDetected_ = false;
};

ConstantsRegistry& getConstantRegistry();
vesk::misc::environment& getValueRegistry();

int lookUpIntConstantValue(const std::string& name);
double lookUpDoubleConstantValue(const std::string& name);
std::string lookUpStringConstantValue(const std::string& name);

}  // namespace kelvor::constants
