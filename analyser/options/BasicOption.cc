/*
 * Keeps a set value and a default side by side, each with its own flag, and lets the set value
 * win. Parsing and setValue fill the first, the constructor or setDefaultValue the second, so a
 * default given late never overrides what the user chose. Conversion depends on T and is picked at
 * compile time. The member definitions are kept here, and the instantiations at the end provide
 * them for the supported types.
 */
#include "analyser/options/BasicOption.h"

#include <cmath>
#include <cstring>
#include <ostream>
#include <type_traits>
#include <utility>

#include "common/auxi/Conversions.h"
#include "common/exc/Exc.h"

namespace kelvor::options {

// The comparison is exact and case-sensitive: "False", "no" and an empty text all switch the
// option on.
bool OptionsTraits<bool>::fromCStr(const char* text) {
  if (text == nullptr) return true;
  return std::strcmp(text, "false") != 0 && std::strcmp(text, "0") != 0;
}

namespace {

// Switches read "false" and "0" as off; everything else converts as text.
template <class T>
T parseValue(const char* text) {
  // Only bool and std::string arrive here; onParse converts int and double itself because they
  // need extra checks.
  if constexpr (std::is_same_v<T, bool>)
    return OptionsTraits<bool>::fromCStr(text);
  else
    return vesk::aux::fromText<T>(text);
}

std::string valueText(bool value) { return vesk::aux::toString(value); }
std::string valueText(int value) { return vesk::aux::toString(value); }
std::string valueText(double value) { return vesk::aux::toStringSci(value); }
std::string valueText(const std::string& value) { return value; }

}  // namespace

template <class T>
BasicOption<T>::BasicOption(const std::string& name, const std::string& help) : name_(name), help_(help) {}

template <class T>
BasicOption<T>::BasicOption(const std::string& name, const std::string& help, T defaultValue,
                            const std::string& explanation)
    : name_(name), help_(help), explanation_(explanation), hasDefault_(true), default_(std::move(defaultValue)) {}

template <class T>
typename BasicOption<T>::ReturnType BasicOption<T>::getValue() const {
  if (set_) return value_;
  if (hasDefault_) return default_;
  throw vesk::exc::Exc(VESK_HERE, "The option \"" + name_ + "\" was not set");
}

template <class T>
void BasicOption<T>::setValue(T value) {
  value_ = std::move(value);
  set_ = true;
}

// Once a value is set, a new default shows up in getDesc but no longer changes getValue.
template <class T>
void BasicOption<T>::setDefaultValue(T value) {
  default_ = std::move(value);
  hasDefault_ = true;
}

template <class T>
void BasicOption<T>::setExplanation(const std::string& explanation) {
  explanation_ = explanation;
}

template <class T>
const std::string& BasicOption<T>::getShortcut() const {
  return name_;
}

// With help "h", default "a" and set value "b" this gives "h (default: a, set: b)"; with neither
// value it is the bare help text.
template <class T>
std::string BasicOption<T>::getDesc() const {
  if (!hasDefault_ && !set_) return help_;
  std::string desc = help_ + " (";
  if (hasDefault_) {
    desc += "default: " + valueText(default_);
    if (set_) desc += ", set: " + valueText(value_);
  } else {
    desc += "set: " + valueText(value_);
  }
  return desc + ")";
}

template <class T>
void BasicOption<T>::explain(std::ostream& os) const {
  os << "--" << name_;
  if (hasArgument()) os << "=";
  os << "\t" << getDesc() << "\n";
  if (!explanation_.empty()) os << explanation_ << "\n";
  os << "\n";
}

template <class T>
bool BasicOption<T>::hasArgument() const {
  return !std::is_same_v<T, bool>;
}

// onParse overwrites the earlier value, so the last occurrence of a repeated switch decides.
template <class T>
bool BasicOption<T>::allowMultiple() const {
  return std::is_same_v<T, bool>;
}

template <class T>
void BasicOption<T>::onParse(const char* text) {
  // Converted first, so that a failed conversion leaves the option unchanged.
  if constexpr (std::is_same_v<T, int>) {
    // A missing text is passed on as an empty one, so the converter never receives a null pointer.
    value_ = vesk::aux::toIntInRange(text == nullptr ? "" : text, "--" + name_);
  } else if constexpr (std::is_same_v<T, double>) {
    // No option has a use for a value that is not a number or infinite.
    const double v = vesk::aux::toDouble(text == nullptr ? "" : text, "--" + name_);
    if (!std::isfinite(v)) throw vesk::exc::Exc(VESK_HERE, "--" + name_ + "=" + text + " is not a finite number");
    value_ = v;
  } else {
    value_ = parseValue<T>(text);
  }
  // Reached only after a successful conversion; after an exception a default stays in force.
  set_ = true;
}

template <class T>
void BasicOption<T>::onRegister(OptionsRegistry&) {}

// An option without any value passes as well; its absence shows only when getValue throws.
template <class T>
bool BasicOption<T>::onCheck(std::ostream&, std::vector<Option*>&) {
  return true;
}

template <class T>
bool BasicOption<T>::onLastCheck(std::ostream&) {
  return true;
}

template <class T>
void BasicOption<T>::onUnRegister(OptionsRegistry&) {}

// True exactly when getValue returns instead of throwing.
template <class T>
bool BasicOption<T>::hasValue() const {
  return set_ || hasDefault_;
}

template <class T>
bool BasicOption<T>::explicitlySet() const {
  return set_;
}

// Another T needs a line here, its extern counterpart in the header and a valueText overload.
template class BasicOption<bool>;
template class BasicOption<int>;
template class BasicOption<double>;
template class BasicOption<std::string>;

}  // namespace kelvor::options
