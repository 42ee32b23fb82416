// Named functions, constants and aliases, and the one process-wide registry.
#pragma once

#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/exc/Exc.h"
#include "common/functions/Function.h"

namespace vesk::functions {

// A registered definition: a constant (a value), an alias (a variable) or a
// template (any other body) with its parameter names.
class FunctionRegistryEntry {
 public:
  // Takes ownership of the function.
  FunctionRegistryEntry(Function* function, const std::vector<std::string>& parameters);
  FunctionRegistryEntry(const FunctionRegistryEntry& other);
  FunctionRegistryEntry& operator=(const FunctionRegistryEntry& other);
  ~FunctionRegistryEntry();

  Function* function() const { return function_.get(); }
  const std::vector<std::string>& parameters() const { return parameters_; }

  // "(" the parameters joined by ", " ") = " and the body.
  void print(std::ostream& out) const;

 private:
  std::unique_ptr<Function> function_;
  std::vector<std::string> parameters_;
};

std::ostream& operator<<(std::ostream& out, const FunctionRegistryEntry& entry);

// Map from name (byte-wise order) to a shared entry; copies share entries.
class FunctionRegistry {
 public:
  using Map = std::map<std::string, std::shared_ptr<FunctionRegistryEntry>>;

  // Takes ownership of the function and replaces any entry of that name.
  void registerFunction(const std::string& name, Function* function, const std::vector<std::string>& parameters);
  void registerFunction(const std::string& name, Function* function);
  // The entry, still owned by the registry, or null.
  const FunctionRegistryEntry* lookUpFunction(const std::string& name) const;
  void removeFunction(const std::string& name);
  void clear() { entries_.clear(); }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  Map::const_iterator begin() const { return entries_.begin(); }
  Map::const_iterator end() const { return entries_.end(); }

 private:
  Map entries_;
};

// The process-wide registry; filled by the driver's thread before workers start.
FunctionRegistry& fReg();

// A second process-wide list kept for completeness; nothing fills it.
std::list<Function*>& getFunctionList();

// A named function expanded with the wrong number of arguments. Its kind
// name is "ParseException", yet it is unrelated to that class.
class InstantiationException : public vesk::exc::Exc {
 public:
  InstantiationException(const FileLine& where, const std::string& name, unsigned given,
                         const FunctionRegistryEntry& entry);
  std::string getExcName() const override;
  std::string getMsg() const override;

  std::string name() const { return name_; }
  unsigned availableParam() const { return given_; }
  const FunctionRegistryEntry& registryEntry() const { return entry_; }

 private:
  std::string name_;
  unsigned given_;
  FunctionRegistryEntry entry_;
};

}  // namespace vesk::functions
