// The builder of expression trees; hands out SimulatorFunctions.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/repr/RFDAGS.h"

namespace vesk::functions {

// Keeps its trees by value in one list, nodes_, which hasFunction and nodeCount read directly. The
// methods marked override are reached through AbstractFunctionBuilder, the others through this
// type. hasFunction is true as soon as one node is held, so it does not tell whether the symbols
// fed so far have come together in a single tree.
class SIMFunctionBuilder : public AbstractFunctionBuilder {
 public:
  explicit SIMFunctionBuilder(FunctionRegistry& registry);
  ~SIMFunctionBuilder() override;

  Function* getFunction() override;
  void processFunctionTemplate(const std::string& name) override;
  void registerFunctionTemplate(Function* signature, Function* body, bool overwrite) override;
  int lastSymbol() const override { return lastSymbol_; }
  Function* createConstantFunction(double x) override;
  Function* createImmediateFunction(double x) override;
  Function* createVariable(const std::string& name, bool flag) override;
  Function* composeFunctions(std::vector<Function*>& functions, Symbol::TType code) override;
  void processVariable(const std::string& name) override;
  void processReal(double x) override;
  void processInteger(int i) override;
  void processUnsigned(unsigned u) override;
  void processString(const std::string& s) override;
  void processRegex(const std::string& pattern) override;
  void createOperation(Symbol::TType code) override;
  void reset() override;
  bool hasFunction() const override { return !nodes_.empty(); }

  void createNaryOperation(Symbol::TType code, unsigned n);
  void createLookupOperator(unsigned n);
  void checkArgumentNumber(Symbol::TType code, unsigned n) const;
  void addNode(const RFDAGS& node);
  void processEnum(int i);
  // Compiles the pattern only to report a bad one (boost::regex_error).
  void evaluateRegex(const std::string& pattern) const;

  // Tells one held tree from several: with three nodes this gives 3 where hasFunction is just
  // true.
  size_t nodeCount() const { return nodes_.size(); }

 private:
  void push(RFDAGS node);
  RFDAGS popFront();

  // A list, so a reference to one node stays valid while others are added or removed.
  std::list<RFDAGS> nodes_;
  // lastSymbol gives -2 until this is first assigned.
  int lastSymbol_ = -2;
};

}  // namespace vesk::functions
