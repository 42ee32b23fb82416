// The function kind that every parse produces: an expression tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/functions/Function.h"
#include "common/functions/repr/RFDAGS.h"

namespace vesk::functions {

class SimulatorFunction : public FunctionImpl<SimulatorFunction> {
 public:
  explicit SimulatorFunction(const RFDAGS& root);
  explicit SimulatorFunction(RFDAGS&& root);
  explicit SimulatorFunction(double x);

  double compute(FunctionArgument* argument, unsigned n) const override;
  unsigned size() const override;
  bool operator==(const Function* other) const override { return equals(other); }
  Function& operator/=(double x) override;
  Function& operator*=(double x) override;
  Function& operator-=(double x) override;
  Function& operator+=(double x);
  Function& operator*=(const Function& f) override;
  Function& operator/=(const Function& f) override;
  Function& operator+=(const Function& f) override;
  Function& operator-=(const Function& f) override;
  bool equals(const Function* other) const override;
  bool less(const Function* other) const override;
  void print() const override;
  Function* setConstants(FunctionArgument* argument) const override;
  FunctionArgument* createFunctionArgument() const override;
  void getVariables(std::set<std::string>& names) const override;
  void setVariableIds(const std::map<std::string, unsigned>& ids, convertOptions options) override;
  void substituteFunctions(const FunctionRegistry& registry) override;
  void processRegularExpressions(const std::vector<std::string>& names) override;
  void print(std::ostream& out) const override;
  std::string toString() const override;
  Function* copy() const override;
  bool isValue() const override;
  bool isVariable() const override;
  std::string getVarName() const override;
  double getValue() const override;
  Symbol::TType getType() const override { return root_.type; }
  bool considersVarId(unsigned id) override;
  unsigned maximalVarId() const override;
  // Every id for which considersVarId holds, ascending, each once: one
  // walk instead of one per candidate id.
  std::vector<unsigned> varIds() const;

  // The value of one node of this function's tree on the argument.
  double compute_(const RFDAGS& node, FunctionArgument* argument) const;
  // The rate constant of a mass-action root, else 0.
  double GetConstantValue(FunctionArgument* argument) const;
  // The kinetic parameters (linlog triples: place id, reference value,
  // exponent); set before evaluation starts, never changed by it.
  void SetValues(const std::vector<unsigned>& values) const { params_ = values; }
  const std::vector<unsigned>& getValues() const { return params_; }

  double LinLog(double v, const FunctionArgument* argument) const;
  double NLinLog(double v, const FunctionArgument* argument) const;
  // Mass-action and level-interpretation rates are never evaluated as
  // expressions: both raise ForbiddenOperationException.
  double MassAction(double, FunctionArgument*) const;
  double LevelInterpretation(double, double, FunctionArgument*) const;
  double BinomialCoefficient(double n, double k) const;
  double CountXY(unsigned x, unsigned y, const RFDAGS& xFirst, const RFDAGS& xLast, const RFDAGS& yFirst,
                 const RFDAGS& yLast, const FunctionArgument* argument) const;

  // The corners of the grid that every Move2DGrid of this function moves on:
  // the first place's id and the coordinates its name and the last place's
  // name carry.
  struct GridDescriptor {
    enum class State { Empty, Ready, Invalid };
    State state = State::Empty;
    unsigned base = 0;
    uint64_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  };
  // The variable id of the grid place at (x, y); "Move2DGrid: index out of
  // bounds\n" outside the grid, "wrong formula Move2DGrid\n" when the corner
  // names carry no coordinates.
  unsigned Move2DGrid(unsigned x, unsigned y, const RFDAGS& first, const RFDAGS& last) const;
  // The descriptor of the corners first and last.
  static GridDescriptor InitMove2DGrid(const RFDAGS& first, const RFDAGS& last);
  const GridDescriptor& getGridDescriptor() const { return grid_; }

  const RFDAGS& getRoot() const { return root_; }
  RFDAGS& getRoot() { return root_; }

  // Resolves registered names bottom-up, like a visitor walk that also
  // walks each expansion it puts in.
  class substituter {
   public:
    substituter(const FunctionRegistry& registry, std::vector<std::string>& inProgress)
        : registry_(&registry), inProgress_(&inProgress) {}
    void walk(RFDAGS& root);
    // Replaces a call or name of a registered function by its body with the
    // node's children bound, putting the name in progress: true. A
    // registered value only changes the node: false.
    bool expand(RFDAGS& node);

   private:
    const FunctionRegistry* registry_;
    std::vector<std::string>* inProgress_;
  };

 private:
  // Fixes the grid of the first Move2DGrid that evaluation meets, once,
  // while the function is bound: evaluation then only reads it, so threads
  // may evaluate the function concurrently from the start.
  void prepareGrid();

  RFDAGS root_;
  // Linlog triples only; the grid has its own descriptor.
  mutable std::vector<unsigned> params_;
  GridDescriptor grid_;
};

SimulatorFunction* createSimulatorFunction(const RFDAGS& root);
SimulatorFunction* createSimulatorFunction(RFDAGS&& root);

// Replaces, in one simultaneous step, every parameter name in body by a copy
// of its argument; arguments are not searched again for parameter names.
void bindParameters(RFDAGS& body, const std::vector<std::string>& parameters, const std::vector<RFDAGS>& arguments);

}  // namespace vesk::functions
