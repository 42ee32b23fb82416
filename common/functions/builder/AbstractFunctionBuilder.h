// The builder interface that the function grammar drives, call by call, and
// that readers use to make constants, variables and named functions.
#pragma once

#include <string>
#include <vector>

#include "common/functions/Function.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/Symbol.h"

namespace vesk::functions {

class AbstractFunctionBuilder {
 public:
  explicit AbstractFunctionBuilder(FunctionRegistry& registry) : registry_(registry) {}
  AbstractFunctionBuilder(const AbstractFunctionBuilder&) = delete;
  AbstractFunctionBuilder& operator=(const AbstractFunctionBuilder&) = delete;
  virtual ~AbstractFunctionBuilder();

  // The finished function, owned by the caller.
  virtual Function* getFunction() = 0;
  virtual void processFunctionTemplate(const std::string& name) = 0;
  // Registers body under the signature's name. The builder takes over body
  // in every case: it is deleted when it is not registered. The signature
  // stays with the caller.
  virtual void registerFunctionTemplate(Function* signature, Function* body, bool overwrite) = 0;
  virtual int lastSymbol() const = 0;

  // Pending arguments of the next counted operation.
  virtual unsigned nrParam() const { return nrParam_; }
  virtual void resetParam() { nrParam_ = 0; }
  virtual void incParam() { ++nrParam_; }
  virtual void setParam(unsigned n) { nrParam_ = n; }

  virtual Function* createConstantFunction(double x) = 0;
  virtual Function* createImmediateFunction(double x) = 0;
  virtual Function* createVariable(const std::string& name, bool flag) = 0;
  virtual Function* composeFunctions(std::vector<Function*>& functions, Symbol::TType code) = 0;
  virtual void processVariable(const std::string& name) = 0;
  virtual void processReal(double x) = 0;
  virtual void processInteger(int i) = 0;
  virtual void processUnsigned(unsigned u) = 0;
  virtual void processString(const std::string& s) = 0;
  virtual void processRegex(const std::string& pattern) = 0;
  virtual void createOperation(Symbol::TType code) = 0;
  virtual void reset() = 0;
  // Whether a built node waits to be taken by getFunction.
  virtual bool hasFunction() const = 0;

  FunctionRegistry& registry() const { return registry_; }

  // Stack mode: new nodes go to the front, where operations take them.
  bool stackMode() const { return stackMode_; }
  void setStackMode(bool on) { stackMode_ = on; }

  // Whether names the registry knows are resolved while building (on by
  // default); off, they stay names for a later substituteFunctions.
  bool immediateSubstitution() const { return immediateSubstitution_; }
  void setImmediateSubstitution(bool on) { immediateSubstitution_ = on; }

 private:
  FunctionRegistry& registry_;
  bool stackMode_ = false;
  bool immediateSubstitution_ = true;
  unsigned nrParam_ = 0;
};

}  // namespace vesk::functions
