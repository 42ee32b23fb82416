// Value options: switches, counts, reals and texts.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "analyser/options/Option.h"

namespace kelvor::options {

template <class T>
struct OptionsTraits;

template <>
struct OptionsTraits<bool> {
  // A switch is on unless given exactly "false" or "0"; no text means on.
  static bool fromCStr(const char* text);
};

template <class T>
class BasicOption : public Option {
 public:
  using ReturnType = T;

  BasicOption(const std::string& name, const std::string& help);
  BasicOption(const std::string& name, const std::string& help, T defaultValue, const std::string& explanation);

  // The set value, else the default; without either it throws.
  ReturnType getValue() const;
  // As if given on the command line.
  void setValue(T value);
  void setDefaultValue(T value);
  void setExplanation(const std::string& explanation);

  const std::string& getShortcut() const override;
  std::string getDesc() const override;
  void explain(std::ostream& os) const override;
  bool hasArgument() const override;
  bool allowMultiple() const override;
  void onParse(const char* text) override;
  void onRegister(OptionsRegistry& registry) override;
  bool onCheck(std::ostream& os, std::vector<Option*>& missing) override;
  bool onLastCheck(std::ostream& os) override;
  void onUnRegister(OptionsRegistry& registry) override;
  bool hasValue() const override;
  bool explicitlySet() const override;

 private:
  std::string name_;
  std::string help_;
  std::string explanation_;
  bool set_ = false;
  T value_{};
  bool hasDefault_ = false;
  T default_{};
};

extern template class BasicOption<bool>;
extern template class BasicOption<int>;
extern template class BasicOption<double>;
extern template class BasicOption<std::string>;

}  // namespace kelvor::options
