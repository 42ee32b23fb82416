// The interface through which the system holds a rate, weight, reward or
// bound function.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/functions/Symbol.h"

namespace vesk::functions {

class FunctionArgument;
class FunctionRegistry;

// Rewrites applied while variables are bound.
struct convertOptions {
  bool convertCount = false;   // count constructs to CountXY where possible
  bool convertLookup = false;  // lookups to Move2DGrid
};

class Function {
 public:
  Function() = default;
  // A copy is a new object: nobody holds it yet.
  Function(const Function&) : refCount(0) {}
  Function& operator=(const Function&) { return *this; }
  virtual ~Function();

  // Const and re-entrant: reads only the function and the argument, so
  // several threads may evaluate one function, each on its own argument.
  virtual double compute(FunctionArgument* argument, unsigned n) const = 0;
  virtual unsigned size() const = 0;
  virtual bool operator==(const Function* other) const = 0;
  virtual Function& operator/=(double x) = 0;
  virtual Function& operator*=(double x) = 0;
  virtual Function& operator-=(double x) = 0;
  virtual Function& operator*=(const Function& f) = 0;
  virtual Function& operator/=(const Function& f) = 0;
  virtual Function& operator+=(const Function& f) = 0;
  virtual Function& operator-=(const Function& f) = 0;
  // Structural equality; rate caches group transitions by it.
  virtual bool equals(const Function* other) const = 0;
  virtual bool less(const Function* other) const = 0;
  virtual void print() const = 0;
  // A new function with the argument's known values frozen in.
  virtual Function* setConstants(FunctionArgument* argument) const = 0;
  virtual FunctionArgument* createFunctionArgument() const = 0;
  virtual void getVariables(std::set<std::string>& names) const = 0;
  virtual void setVariableIds(const std::map<std::string, unsigned>& ids, convertOptions options) = 0;
  virtual void substituteFunctions(const FunctionRegistry& registry) = 0;
  virtual void processRegularExpressions(const std::vector<std::string>& names) = 0;
  virtual void print(std::ostream& out) const = 0;
  virtual std::string toString() const = 0;
  // Generic copy: freeze nothing into a fresh argument of the function's own kind.
  virtual Function* copy() const;
  virtual bool isValue() const = 0;
  virtual bool isVariable() const = 0;
  virtual std::string getVarName() const = 0;
  virtual double getValue() const = 0;
  virtual Symbol::TType getType() const = 0;
  virtual bool considersVarId(unsigned id) = 0;
  virtual unsigned maximalVarId() const = 0;

  // Shared holders count themselves here; the one that brings the count to
  // 0 deletes the function. Atomic: holders may live on several threads.
  int32_t incRef() { return ++refCount; }
  int32_t decRef() { return --refCount; }
  int32_t getRefCount() const { return refCount.load(); }

 private:
  std::atomic<int32_t> refCount{0};
};

// Base of every implementation, instantiated on the implementing class.
template <class Implementation>
class FunctionImpl : public Function {};

std::ostream& operator<<(std::ostream& out, Function& f);

}  // namespace vesk::functions
