#include "common/functions/repr/SimulatorFunction.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/repr/ArgumentSetter.h"
#include "common/functions/repr/RegexProcessor.h"
#include "common/functions/repr/VarIdSetter.h"
#include "common/functions/repr/VarNameCollector.h"
#include "common/functions/repr/Visitor.h"

namespace vesk::functions {

namespace {

unsigned sizeOf(const RFDAGS& n) {
  unsigned s = 1;
  for (const auto& c : n.children) s += sizeOf(c);
  return s;
}

bool equalTrees(const RFDAGS& a, const RFDAGS& b) {
  if (a.type != b.type || !(a.value == b.value) || a.id != b.id || a.name != b.name ||
      a.children.size() != b.children.size())
    return false;
  for (size_t i = 0; i < a.children.size(); ++i)
    if (!equalTrees(a.children[i], b.children[i])) return false;
  return true;
}

bool isVar(const RFDAGS& n) { return n.type == Symbol::IDENT || n.type == Symbol::VARREF; }

bool considers(const RFDAGS& n, unsigned id) {
  if (isVar(n) && n.id == id) return true;
  for (const auto& c : n.children)
    if (considers(c, id)) return true;
  return false;
}

// Ids compare as signed, so an unbound id below the root never wins.
unsigned maximalId(const RFDAGS& n) {
  if (isVar(n)) return n.id;
  int32_t r = 0;
  for (const auto& c : n.children) r = std::max(r, static_cast<int32_t>(maximalId(c)));
  return static_cast<unsigned>(r);
}

const SimulatorFunction& asSimulatorFunction(const Function& f) {
  auto* s = dynamic_cast<const SimulatorFunction*>(&f);
  if (s == nullptr) throw ForbiddenOperationException(VESK_HERE, f.getType(), f.toString());
  return *s;
}

RFDAGS valueNode(double x) {
  RFDAGS v(Symbol::VALUE);
  v.value = x;
  return v;
}

class parameterBinder {
 public:
  parameterBinder(const std::vector<std::string>& parameters, const std::vector<RFDAGS>& arguments)
      : parameters_(parameters), arguments_(arguments) {}

  // Bottom-up over the body only: a replaced node is not walked again, so
  // names inside the arguments are never taken for parameters.
  void walk(RFDAGS& node) const {
    if (bind(node)) return;
    for (auto& c : node.children) walk(c);
    reduce(node);
  }

 private:
  bool bind(RFDAGS& node) const {
    if (node.type != Symbol::IDENT && node.type != Symbol::VARREF && node.type != Symbol::FUNCTION)
      return false;
    auto it = std::find(parameters_.begin(), parameters_.end(), node.name);
    if (it == parameters_.end()) return false;
    if (!node.children.empty())
      throw InvalidArgumentNumberException(VESK_HERE, node.type,
                                           static_cast<int>(node.children.size()), 0);
    node = arguments_[static_cast<size_t>(it - parameters_.begin())];
    return true;
  }

  const std::vector<std::string>& parameters_;
  const std::vector<RFDAGS>& arguments_;
};

}  // namespace

SimulatorFunction::SimulatorFunction(const RFDAGS& root) : root_(root) {}

SimulatorFunction::SimulatorFunction(RFDAGS&& root) : root_(std::move(root)) {}

SimulatorFunction::SimulatorFunction(double x) : root_(valueNode(x)) {}

SimulatorFunction* createSimulatorFunction(const RFDAGS& root) { return new SimulatorFunction(root); }

SimulatorFunction* createSimulatorFunction(RFDAGS&& root) {
  return new SimulatorFunction(std::move(root));
}

void bindParameters(RFDAGS& body, const std::vector<std::string>& parameters,
                    const std::vector<RFDAGS>& arguments) {
  parameterBinder(parameters, arguments).walk(body);
}

unsigned SimulatorFunction::size() const { return sizeOf(root_); }

Function& SimulatorFunction::operator/=(double x) {
  root_ = RFDAGS(Symbol::DIV, root_, valueNode(x));
  return *this;
}

Function& SimulatorFunction::operator*=(double x) {
  root_ = RFDAGS(Symbol::MUL, root_, valueNode(x));
  return *this;
}

Function& SimulatorFunction::operator-=(double x) {
  root_ = RFDAGS(Symbol::MINUS, root_, valueNode(x));
  return *this;
}

Function& SimulatorFunction::operator+=(double x) {
  root_ = RFDAGS(Symbol::ADD, root_, valueNode(x));
  return *this;
}

Function& SimulatorFunction::operator*=(const Function& f) {
  root_ = RFDAGS(Symbol::MUL, root_, asSimulatorFunction(f).root_);
  return *this;
}

Function& SimulatorFunction::operator/=(const Function& f) {
  root_ = RFDAGS(Symbol::DIV, root_, asSimulatorFunction(f).root_);
  return *this;
}

Function& SimulatorFunction::operator+=(const Function& f) {
  root_ = RFDAGS(Symbol::ADD, root_, asSimulatorFunction(f).root_);
  return *this;
}

Function& SimulatorFunction::operator-=(const Function& f) {
  root_ = RFDAGS(Symbol::MINUS, root_, asSimulatorFunction(f).root_);
  return *this;
}

bool SimulatorFunction::equals(const Function* other) const {
  auto* s = dynamic_cast<const SimulatorFunction*>(other);
  return s != nullptr && equalTrees(root_, s->root_);
}

bool SimulatorFunction::less(const Function* other) const {
  const SimulatorFunction& o = asSimulatorFunction(*other);
  if (size() < o.size()) return true;
  if (isValue() && o.isValue()) return root_.value < o.root_.value;
  return false;
}

void SimulatorFunction::print() const { print(std::cout); }

void SimulatorFunction::print(std::ostream& out) const { out << root_.toString(); }

std::string SimulatorFunction::toString() const { return root_.toString(); }

Function* SimulatorFunction::copy() const {
  auto* f = new SimulatorFunction(root_);
  f->params_ = params_;
  f->grid_ = grid_;
  return f;
}

Function* SimulatorFunction::setConstants(FunctionArgument* argument) const {
  creator<argumentSetter> rebuild{argumentSetter(argument)};
  auto* f = new SimulatorFunction(rebuild(root_));
  // Freezing turns the corner places into numbers; the grid stays.
  f->grid_ = grid_;
  return f;
}

FunctionArgument* SimulatorFunction::createFunctionArgument() const {
  auto* a = new VectorBasedFunctionArgument();
  a->setMaxVarId(maximalVarId());
  return a;
}

void SimulatorFunction::getVariables(std::set<std::string>& names) const {
  varNameCollector collect(names);
  const_visitor<varNameCollector> walk(collect);
  walk(root_);
}

void SimulatorFunction::setVariableIds(const std::map<std::string, unsigned>& ids,
                                       convertOptions options) {
  varIdSetter bind(ids, options);
  visitor<varIdSetter> walk(bind);
  walk(root_);
  reduce(root_);
  prepareGrid();
}

void SimulatorFunction::substituteFunctions(const FunctionRegistry& registry) {
  std::vector<std::string> inProgress;
  substituter step(registry, inProgress);
  visitor<substituter> walk(step);
  walk(root_);
}

void SimulatorFunction::processRegularExpressions(const std::vector<std::string>& names) {
  regexProcessor expand(names);
  visitor<regexProcessor> walk(expand);
  walk(root_);
}

bool SimulatorFunction::isValue() const {
  return root_.type == Symbol::VALUE || root_.type == Symbol::ENUM;
}

bool SimulatorFunction::isVariable() const { return isVar(root_); }

std::string SimulatorFunction::getVarName() const {
  if (!isVariable()) throw NoVariableException(VESK_HERE, toString());
  return root_.name;
}

double SimulatorFunction::getValue() const {
  if (!isValue()) throw NoValueException(VESK_HERE, toString());
  return root_.value;
}

bool SimulatorFunction::considersVarId(unsigned id) { return considers(root_, id); }

unsigned SimulatorFunction::maximalVarId() const { return maximalId(root_); }

void SimulatorFunction::substituter::operator()(RFDAGS& node) {
  if (node.type != Symbol::FUNCTION && node.type != Symbol::IDENT && node.type != Symbol::VARREF)
    return;
  const FunctionRegistryEntry* entry = registry_->lookUpFunction(node.name);
  if (entry == nullptr) return;
  const Function* f = entry->function();
  if (f->isValue()) {
    node.type = f->getType();
    node.value = f->getValue();
    return;
  }
  if (f->isVariable()) {
    node.name = f->getVarName();
    node.type = Symbol::FUNCTION;
  }
  if (std::find(inProgress_->begin(), inProgress_->end(), node.name) != inProgress_->end()) {
    inProgress_->push_back(node.name);
    throw CyclicTemplateException(VESK_HERE, *inProgress_);
  }
  const auto& parameters = entry->parameters();
  if (node.children.size() != parameters.size())
    throw InvalidArgumentNumberException(VESK_HERE, node.type, static_cast<int>(node.children.size()),
                                         static_cast<int>(parameters.size()));
  RFDAGS body = asSimulatorFunction(*f).root_;
  bindParameters(body, parameters, node.children);
  inProgress_->push_back(node.name);
  visitor<substituter> walk(*this);
  walk(body);
  inProgress_->pop_back();
  // The node becomes the expansion, name included: an expanded call must
  // equal the same text written out, and a body naming another variable or
  // call keeps that name.
  node = std::move(body);
}

}  // namespace vesk::functions
