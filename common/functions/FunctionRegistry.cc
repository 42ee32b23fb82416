/*
 * Stores named definitions and hands them out by name. Registering wraps the function and its
 * parameter names in an entry, which owns the function and clones it when copied; the map holds
 * entries through shared pointers, and lookups return a plain pointer into them. The process-wide
 * instances are created on first use. A failed expansion takes its own copy of the entry, so its
 * message does not depend on later changes to the registry.
 */
#include "common/functions/FunctionRegistry.h"

#include <ostream>
#include <sstream>

namespace vesk::functions {

FunctionRegistryEntry::FunctionRegistryEntry(Function* function, const std::vector<std::string>& parameters)
    : function_(function), parameters_(parameters) {}

// Clones the function, because two entries owning the same pointer would delete it twice. An entry
// without a function copies as one.
FunctionRegistryEntry::FunctionRegistryEntry(const FunctionRegistryEntry& other)
    : function_(other.function_ ? other.function_->copy() : nullptr), parameters_(other.parameters_) {}

FunctionRegistryEntry& FunctionRegistryEntry::operator=(const FunctionRegistryEntry& other) {
  if (this != &other) {
    // The clone is made before reset deletes the old function, so if copy() throws this entry is
    // unchanged.
    function_.reset(other.function_ ? other.function_->copy() : nullptr);
    parameters_ = other.parameters_;
  }
  return *this;
}

FunctionRegistryEntry::~FunctionRegistryEntry() = default;

void FunctionRegistryEntry::print(std::ostream& out) const {
  out << "(";
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (i > 0) out << ", ";
    out << parameters_[i];
  }
  out << ") = ";
  if (function_) function_->print(out);
}

std::ostream& operator<<(std::ostream& out, const FunctionRegistryEntry& entry) {
  entry.print(out);
  return out;
}

void FunctionRegistry::registerFunction(const std::string& name, Function* function,
                                        const std::vector<std::string>& parameters) {
  // A replaced entry dies here unless a copy of the registry still shares it; pointers obtained
  // earlier from lookUpFunction may then dangle.
  entries_[name] = std::make_shared<FunctionRegistryEntry>(function, parameters);
}

void FunctionRegistry::registerFunction(const std::string& name, Function* function) {
  registerFunction(name, function, {});
}

const FunctionRegistryEntry* FunctionRegistry::lookUpFunction(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second.get();
}

void FunctionRegistry::removeFunction(const std::string& name) { entries_.erase(name); }

FunctionRegistry& fReg() {
  // A local static is constructed once, on the first call, even with several threads. That covers
  // construction only: changes to the registry are not locked.
  static FunctionRegistry registry;
  return registry;
}

std::list<Function*>& getFunctionList() {
  static std::list<Function*> functions;
  return functions;
}

InstantiationException::InstantiationException(const FileLine& where, const std::string& name, unsigned given,
                                               const FunctionRegistryEntry& entry)
    : Exc(where, ""), name_(name), given_(given), entry_(entry) {}

std::string InstantiationException::getExcName() const { return "ParseException"; }

// For a template with parameters x and y expanded with one argument, the text shows "(x, y) = "
// and the body, then 1 given and 2 expected.
std::string InstantiationException::getMsg() const {
  std::ostringstream out;
  out << "\nError when instantiating function template '" << name_ << "' with " << entry_ << "\n"
      << "avaibale paramater: " << given_ << ", expecting " << entry_.parameters().size() << "\n";
  return out.str();
}

}  // namespace vesk::functions
