// A named constant holding one value of type T (int, double or string).
#pragma once

#include <iosfwd>
#include <string>

#include "analyser/const/Constant.h"

namespace kelvor::constants {

template <class T>
class BasicConstant : public Constant {
 public:
  explicit BasicConstant(std::string name);

  // Without a value it throws.
  T getValue() const;
  void setValue(T value);

  std::string getName() const override;
  bool hasValue() const override;
  void setValueString(std::string text) override;
  void onRegister(ConstantsRegistry& registry) override;
  void print(std::ostream& os) const override;
  // A text that does not convert leaves the constant unchanged and throws.
  void onParse(const char* text) override;

 private:
  std::string name_;
  T value_{};
  bool hasValue_ = false;
};

extern template class BasicConstant<int>;
extern template class BasicConstant<double>;
extern template class BasicConstant<std::string>;

}  // namespace kelvor::constants
