// Root of all command-line options. The code that needs an option owns it;
// the registry only refers to it, parses into it and prints its help.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kelvor::options {

class OptionsRegistry;

class Option {
 public:
  Option() = default;
  Option(const Option&) = delete;
  Option& operator=(const Option&) = delete;
  virtual ~Option();

  // The word typed after "--".
  virtual const std::string& getShortcut() const = 0;
  // One-line (or multi-line) description for the help tables.
  virtual std::string getDesc() const = 0;
  virtual void explain(std::ostream& os) const = 0;
  virtual bool hasArgument() const = 0;
  virtual bool allowMultiple() const = 0;
  // The text after "=", or the empty text when none was given.
  virtual void onParse(const char* text) = 0;
  // Called right after the option entered the registry; options that carry
  // dependent options register them here.
  virtual void onRegister(OptionsRegistry& registry) = 0;
  // False when the given options do not fit together; appends options that
  // must be given in addition.
  virtual bool onCheck(std::ostream& os, std::vector<Option*>& missing) = 0;
  virtual bool onLastCheck(std::ostream& os) = 0;
  virtual void onUnRegister(OptionsRegistry& registry) = 0;
  virtual bool hasValue() const = 0;
  virtual bool explicitlySet() const = 0;

  bool hideOption() const { return hidden_; }
  void hideOption(bool hide) { hidden_ = hide; }

  // Reads the option as an O. The type is checked: reading through the wrong
  // type raises an exception naming the option.
  template <class O>
  typename O::ReturnType getValue() const;

  // This option as an O, or an exception naming the option.
  template <class O>
  const O& as() const;

 private:
  [[noreturn]] void throwWrongType() const;

  bool hidden_ = false;
};

template <class O>
const O& Option::as() const {
  const O* typed = dynamic_cast<const O*>(this);
  if (typed == nullptr) throwWrongType();
  return *typed;
}

template <class O>
typename O::ReturnType Option::getValue() const {
  return as<O>().getValue();
}

}  // namespace kelvor::options
