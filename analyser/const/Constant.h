// Root of the named constants of a net (integer and real parameters whose
// values the user may override with the option const).
#pragma once

#include <iosfwd>
#include <string>

namespace kelvor::constants {

class ConstantsRegistry;

class Constant {
 public:
  Constant() = default;
  Constant(const Constant&) = delete;
  Constant& operator=(const Constant&) = delete;
  virtual ~Constant();

  virtual std::string getName() const = 0;
  virtual bool hasValue() const = 0;
  virtual void setValueString(std::string text) = 0;
  // Called once the constant is in the registry.
  virtual void onRegister(ConstantsRegistry& registry) = 0;
  // The declaration line, as the constants file holds it.
  virtual void print(std::ostream& os) const = 0;
  virtual void onParse(const char* text) = 0;
};

}  // namespace kelvor::constants
