/*
 * Stores a value together with a flag that tells whether it was ever set, since a default value
 * cannot be told from a real one. Values arrive typed through setValue or as text through
 * setValueString, which hands over to onParse; both paths raise the flag that getValue and print
 * consult.
 */
#include "analyser/const/BasicConstant.h"

#include <ostream>
#include <type_traits>
#include <utility>

#include "common/auxi/Conversions.h"
#include "common/exc/Exc.h"

namespace kelvor::constants {

namespace {

// The overload is chosen by the pointer's type alone; print passes a null pointer, so the argument
// must not be read.
const char* typeWord(int*) { return "int"; }
const char* typeWord(double*) { return "double"; }
const char* typeWord(std::string*) { return "string"; }

}  // namespace

template <class T>
BasicConstant<T>::BasicConstant(std::string name) : name_(std::move(name)) {}

template <class T>
T BasicConstant<T>::getValue() const {
  if (!hasValue_) throw vesk::exc::Exc(VESK_HERE, "The constant \"" + name_ + "\" was not set");
  return value_;
}

template <class T>
void BasicConstant<T>::setValue(T value) {
  value_ = std::move(value);
  hasValue_ = true;
}

template <class T>
std::string BasicConstant<T>::getName() const {
  return name_;
}

template <class T>
bool BasicConstant<T>::hasValue() const {
  return hasValue_;
}

template <class T>
void BasicConstant<T>::setValueString(std::string text) {
  onParse(text.c_str());
}

template <class T>
void BasicConstant<T>::onRegister(ConstantsRegistry&) {}

template <class T>
void BasicConstant<T>::print(std::ostream& os) const {
  os << typeWord(static_cast<T*>(nullptr)) << " " << name_;
  // Without a value only the declaration appears, as in "int N;" against "int N=5;".
  if (hasValue_) os << "=" << value_;
  os << ";\n";
}

template <class T>
void BasicConstant<T>::onParse(const char* text) {
  // Only the int branch replaces a null text by an empty one.
  if constexpr (std::is_same_v<T, int>)
    value_ = vesk::aux::toIntInRange(text == nullptr ? "" : text, name_);
  else
    value_ = vesk::aux::fromText<T>(text);
  // Reached only if the conversion did not throw.
  hasValue_ = true;
}

// The bodies are not in the header, so a further type needs its own line here and a typeWord
// overload.
template class BasicConstant<int>;
template class BasicConstant<double>;
template class BasicConstant<std::string>;

}  // namespace kelvor::constants
