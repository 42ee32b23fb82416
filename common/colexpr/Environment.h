// The symbol table and binding store of one coloured net while it is
// unfolded: colour sets (integer, string, and others by their descriptors),
// variables with their colour sets and current bindings, auxiliary
// variables, colour functions and a registry of named values. It checks
// names and domains; it evaluates nothing.
//
// Every map is in byte-wise name order. Colour sets and variables share one
// name space; colour functions have their own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/colexpr/ElementDescriptor.h"
#include "common/ds/IntSet.h"
#include "common/ds/StringSet.h"
#include "common/functions/FunctionRegistry.h"

namespace vesk::andl {
struct ColorFunction;
}

namespace vesk::colexpr {

class environment {
 public:
  enum TType : int { COLORSET = 0, INT_COLORSET = 1, STRING_COLORSET = 2, VARIABLE = 3 };

  // Position of each variable in a function argument; the guard engines set
  // it as a whole.
  std::map<std::string, uint32_t> variablePositions;

  environment() = default;
  // Deep copy of the tables; colour functions and registry entries are
  // shared with the source.
  environment(const environment&) = default;
  environment& operator=(const environment&) = default;
  ~environment() = default;

  // Every register operation but registerColorFunction fails on a taken name
  // and then changes nothing.
  bool registerName(const std::string& name, TType kind);
  bool registerIntColorset(const std::string& name, const ds::IntSet& set);
  bool registerStringColorset(const std::string& name, const ds::StringSet& set);
  bool registerColorsetDescriptor(const std::string& name, const element_descriptor& descriptor);
  bool registerColorset(const std::string& name, const element_descriptor& descriptor, const std::string& definition);
  // The colour set's name is not checked.
  bool registerVariable(const std::string& name, const std::string& colorset);
  bool registerAuxilaryVariable(const std::string& name, const std::string& colorset);
  // Replaces a function of the same name.
  void registerColorFunction(const std::shared_ptr<andl::ColorFunction>& function);

  bool isIntColorset(const std::string& name) const { return intColorsets.count(name) != 0; }
  bool isStringColorset(const std::string& name) const { return stringColorsets.count(name) != 0; }
  const ds::IntSet& getIntColorset(const std::string& name) const;
  const ds::StringSet& getStringColorset(const std::string& name) const;
  bool isVariable(const std::string& name) const { return variableColorsets.count(name) != 0; }
  // Empty for a name that is no variable.
  std::string getVarColorsetName(const std::string& name) const;
  bool isIntVariable(const std::string& name) const;
  bool isStringVariable(const std::string& name) const;
  const ds::IntSet& getIntVarColorset(const std::string& name) const;
  const ds::StringSet& getStringVarColorset(const std::string& name) const;
  // UNSPECIFIED when there is none.
  element_descriptor lookUpColorset(const std::string& name) const;
  std::string lookUpColorsetExpression(const std::string& name) const;
  // A colour set's descriptor; for a variable that of its colour set, a set
  // becoming an ELEMENT; UNSPECIFIED for anything else.
  element_descriptor lookUpName(const std::string& name) const;
  std::vector<std::string> varNames() const;
  // A fresh copy the caller may change; empty when there is none.
  std::shared_ptr<andl::ColorFunction> lookUpColorFunction(const std::string& name) const;
  uint32_t nrAuxilaryVariables() const { return static_cast<uint32_t>(auxilaryVariables.size()); }

  // A binding lies in the variable's colour set; a failing one keeps the
  // earlier binding.
  void setIntVarValue(const std::string& name, int value);
  // The element at that position of the set's order.
  void setStringVarValue(const std::string& name, int index);
  void setStringVarValue(const std::string& name, const std::string& value);
  int getIntVarValue(const std::string& name) const;
  const std::string& getStringVarValue(const std::string& name) const;
  void unsetIntVarValue(const std::string& name);
  void unsetStringVarValue(const std::string& name);
  // Frees the names of the auxiliary variables and drops their bindings.
  void removeAuxilaryVariables();

 private:
  std::map<std::string, element_descriptor> colorsetDescriptors;
  std::map<std::string, ds::IntSet> intColorsets;
  std::map<std::string, ds::StringSet> stringColorsets;
  std::map<std::string, std::string> variableColorsets;
  std::map<std::string, std::string> colorsetExpressions;
  std::map<std::string, TType> names;
  std::map<std::string, int32_t> intValues;
  std::map<std::string, std::string> stringValues;
  std::set<std::string> auxilaryVariables;
  std::map<std::string, std::shared_ptr<andl::ColorFunction>> colorFunctions;

 public:
  // Named values: the net's constants and the elements of enumerated colour
  // sets.
  functions::FunctionRegistry registry;
  // False: only enumeration elements are resolved to their values.
  bool resolveConstants = true;
};

}  // namespace vesk::colexpr
