/*
 * Presents one expression tree as a function: arithmetic puts a new operator node above the root,
 * queries walk the tree, and setup passes rewrite it in place. Function substitution and pattern
 * expansion can bring in new names, so setVariableIds belongs after them; createFunctionArgument
 * and the id queries rely on the ids it binds. Substitution works from the leaves up, copying
 * registered bodies in place of calls and reducing each node once its children are done.
 */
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

// Calls visit on every node, parents before children, children in order;
// visit returns whether to go below the node.
template <class Visit>
void eachNode(const RFDAGS& root, Visit&& visit) {
  std::vector<const RFDAGS*> todo{&root};
  while (!todo.empty()) {
    const RFDAGS* n = todo.back();
    todo.pop_back();
    if (!visit(*n)) continue;
    // Pushed in reverse so that the first child is on top and its whole subtree is visited before
    // the second child.
    for (auto c = n->children.rbegin(); c != n->children.rend(); ++c) todo.push_back(&*c);
  }
}

unsigned sizeOf(const RFDAGS& root) {
  unsigned s = 0;
  eachNode(root, [&](const RFDAGS&) {
    ++s;
    return true;
  });
  return s;
}

bool sameNode(const RFDAGS& a, const RFDAGS& b) {
  // Comparing the child counts here lets equalTrees index both child lists with one bound. Values
  // compare with ==, so a node holding NaN differs even from itself.
  return a.type == b.type && a.value == b.value && a.id == b.id && a.name == b.name &&
         a.children.size() == b.children.size();
}

bool equalTrees(const RFDAGS& a, const RFDAGS& b) {
  std::vector<std::pair<const RFDAGS*, const RFDAGS*>> todo{{&a, &b}};
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    if (!sameNode(*x, *y)) return false;
    for (size_t i = 0; i < x->children.size(); ++i) todo.emplace_back(&x->children[i], &y->children[i]);
  }
  return true;
}

bool isVar(const RFDAGS& n) { return n.type == Symbol::IDENT || n.type == Symbol::VARREF; }

bool considers(const RFDAGS& root, unsigned id) {
  bool found = false;
  eachNode(root, [&](const RFDAGS& n) {
    if (isVar(n) && n.id == id) found = true;
    // False only keeps the walk from going below this node; nodes already on the stack are still
    // visited, which is why found is not reset.
    return !found;
  });
  return found;
}

// Ids compare as signed, so an unbound id below the root never wins. A
// variable's own children are not read.
unsigned maximalId(const RFDAGS& root) {
  // A variable at the root returns its id unchanged, even when it is unbound.
  if (isVar(root)) return root.id;
  int32_t r = 0;
  eachNode(root, [&](const RFDAGS& n) {
    if (!isVar(n)) return true;
    // An unbound 4294967295 turns into -1 and loses against the starting 0. A tree without
    // variables therefore gives 0, just like one whose highest id is 0.
    r = std::max(r, static_cast<int32_t>(n.id));
    return false;
  });
  return static_cast<unsigned>(r);
}

const SimulatorFunction& asSimulatorFunction(const Function& f) {
  auto* s = dynamic_cast<const SimulatorFunction*>(&f);
  // A function of another kind, such as a mass-action rate, has no tree to combine with and is
  // refused.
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
  // Both lists are held by reference, so they must outlive the binder and must not lie inside the
  // body being rewritten.
  parameterBinder(const std::vector<std::string>& parameters, const std::vector<RFDAGS>& arguments)
      : parameters_(parameters), arguments_(arguments) {}

  // Bottom-up over the body only: a replaced node is not walked again, so
  // names inside the arguments are never taken for parameters.
  void walk(RFDAGS& root) const {
    struct Frame {
      RFDAGS* node;
      size_t next;
      int firstSlot;
    };
    // A body that is nothing but a parameter becomes the argument itself, with nothing left to
    // reduce.
    if (bind(root)) return;
    std::vector<Frame> stack{{&root, 0, unknownSlot}};
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next < f.node->children.size()) {
        RFDAGS& c = f.node->children[f.next++];
        // A bound child gets no frame and is not reduced here, so if it is the first child, the
        // parent's firstSlot stays unknown. The reference f must not be used after the push, which
        // may move the frames.
        if (!bind(c)) stack.push_back({&c, 0, unknownSlot});
        continue;
      }
      RFDAGS& node = *f.node;
      // Taken out of the frame before pop_back destroys it.
      const int firstSlot = f.firstSlot;
      stack.pop_back();
      const int done = reduce(node, firstSlot);
      // next is 1 just when the finished child was the first one, and reduce accepts a slot for
      // that child alone.
      if (!stack.empty() && stack.back().next == 1) stack.back().firstSlot = done;
    }
  }

 private:
  bool bind(RFDAGS& node) const {
    if (node.type != Symbol::IDENT && node.type != Symbol::VARREF && node.type != Symbol::FUNCTION) return false;
    auto it = std::find(parameters_.begin(), parameters_.end(), node.name);
    if (it == parameters_.end()) return false;
    // A parameter stands for an expression and cannot be called: p(x) with a parameter p is an
    // error that expects 0 arguments.
    if (!node.children.empty())
      throw InvalidArgumentNumberException(VESK_HERE, node.type, static_cast<int>(node.children.size()), 0);
    // Copied, because the same parameter may occur several times in the body. The index is not
    // checked against the arguments.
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

SimulatorFunction* createSimulatorFunction(RFDAGS&& root) { return new SimulatorFunction(std::move(root)); }

// Needs at least as many arguments as parameters; substituter::expand compares the two counts
// before calling it.
void bindParameters(RFDAGS& body, const std::vector<std::string>& parameters, const std::vector<RFDAGS>& arguments) {
  parameterBinder(parameters, arguments).walk(body);
}

unsigned SimulatorFunction::size() const { return sizeOf(root_); }

Function& SimulatorFunction::operator/=(double x) {
  // The new node copies the old root before the assignment replaces it. Nothing is folded at this
  // point, so 2 divided by 4 stays a DIV node until a later pass reduces it.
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
  // The other tree is copied too, so a function can be multiplied by itself.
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
  // Equality is structural: a + b differs from b + a, and a bound tree from the same tree without
  // ids. A null other gives false.
  return s != nullptr && equalTrees(root_, s->root_);
}

bool SimulatorFunction::less(const Function* other) const {
  const SimulatorFunction& o = asSimulatorFunction(*other);
  // Smaller trees come first, and equal sizes are ordered only between two constants: 3 is less
  // than 7, but neither of x and 7 is less than the other.
  if (size() < o.size()) return true;
  if (isValue() && o.isValue()) return root_.value < o.root_.value;
  return false;
}

void SimulatorFunction::print() const { print(std::cout); }

void SimulatorFunction::print(std::ostream& out) const { out << root_.toString(); }

std::string SimulatorFunction::toString() const { return root_.toString(); }

Function* SimulatorFunction::copy() const {
  // The constructor takes over just the tree, so the other two members have to be copied by hand.
  auto* f = new SimulatorFunction(root_);
  f->params_ = params_;
  f->grid_ = grid_;
  return f;
}

Function* SimulatorFunction::setConstants(FunctionArgument* argument) const {
  creator<argumentSetter> rebuild{argumentSetter(argument)};
  // The tree is rebuilt from the argument's values and root_ stays as it is. Unlike copy, this
  // does not carry params_ over.
  auto* f = new SimulatorFunction(rebuild(root_));
  // Freezing turns the corner places into numbers; the grid stays.
  f->grid_ = grid_;
  return f;
}

FunctionArgument* SimulatorFunction::createFunctionArgument() const {
  auto* a = new VectorBasedFunctionArgument();
  // The argument is told the highest id in the tree, so ids must be bound before it is created.
  a->setMaxVarId(maximalVarId());
  return a;
}

void SimulatorFunction::getVariables(std::set<std::string>& names) const {
  varNameCollector collect(names);
  const_visitor<varNameCollector> walk(collect);
  walk(root_);
}

void SimulatorFunction::setVariableIds(const std::map<std::string, unsigned>& ids, convertOptions options) {
  varIdSetter bind(ids, options);
  visitor<varIdSetter> walk(bind);
  walk(root_);
  // Touches the root node alone, which may turn into its single operand; prepareGrid follows so
  // that it works on the final tree.
  reduce(root_);
  prepareGrid();
}

void SimulatorFunction::substituteFunctions(const FunctionRegistry& registry) {
  // Names of the calls being expanded, shared by the whole walk to detect cycles.
  std::vector<std::string> inProgress;
  substituter(registry, inProgress).walk(root_);
}

void SimulatorFunction::processRegularExpressions(const std::vector<std::string>& names) {
  regexProcessor expand(names);
  visitor<regexProcessor> walk(expand);
  walk(root_);
}

bool SimulatorFunction::isValue() const { return root_.type == Symbol::VALUE || root_.type == Symbol::ENUM; }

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

std::vector<unsigned> SimulatorFunction::varIds() const {
  std::vector<unsigned> ids;
  eachNode(root_, [&](const RFDAGS& n) {
    // An unbound variable adds the value 4294967295 to the list. Children of a variable are
    // visited as well, unlike in maximalId.
    if (isVar(n)) ids.push_back(n.id);
    return true;
  });
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// Returns true when the node has become a copied body that must be walked in turn. False means
// there is nothing further to expand, either because the name is not registered or because the
// node has become a constant.
bool SimulatorFunction::substituter::expand(RFDAGS& node) {
  if (node.type != Symbol::FUNCTION && node.type != Symbol::IDENT && node.type != Symbol::VARREF) return false;
  const FunctionRegistryEntry* entry = registry_->lookUpFunction(node.name);
  if (entry == nullptr) return false;
  const Function* f = entry->function();
  if (f->isValue()) {
    node.type = f->getType();
    // The constant is written into the node directly; walk notices the changed type and drops the
    // slot it had recorded.
    node.value = f->getValue();
    return false;
  }
  if (f->isVariable()) {
    node.name = f->getVarName();
    node.type = Symbol::FUNCTION;
  }
  if (std::find(inProgress_->begin(), inProgress_->end(), node.name) != inProgress_->end()) {
    // The repeated name is added so that the exception shows the closed cycle: if f calls g and g
    // calls f, the list reads f, g, f.
    inProgress_->push_back(node.name);
    throw CyclicTemplateException(VESK_HERE, *inProgress_);
  }
  const auto& parameters = entry->parameters();
  if (node.children.size() != parameters.size())
    throw InvalidArgumentNumberException(VESK_HERE, node.type, static_cast<int>(node.children.size()),
                                         static_cast<int>(parameters.size()));
  // A copy, so the registered function stays reusable. It is also separate from node, whose
  // children serve as the arguments until the body replaces them.
  RFDAGS body = asSimulatorFunction(*f).root_;
  bindParameters(body, parameters, node.children);
  // walk takes the name off again when the expansion is finished, so each true result must add
  // exactly one name.
  inProgress_->push_back(node.name);
  // The node becomes the expansion, name included: an expanded call must
  // equal the same text written out, and a body naming another variable or
  // call keeps that name.
  node = std::move(body);
  return true;
}

void SimulatorFunction::substituter::walk(RFDAGS& root) {
  struct Frame {
    RFDAGS* node;
    size_t next;
    int firstSlot;
    // How many names this node has put in progress. If f(x) is defined as g(x), and g(x) as x + 1,
    // then f(a) becomes g(a) and then a + 1, which makes 2.
    unsigned expansions;
  };
  std::vector<Frame> stack{{&root, 0, unknownSlot, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.node->children.size()) {
      // A node is expanded after its children, so arguments are already expanded when they are
      // bound into a body.
      stack.push_back({&f.node->children[f.next++], 0, unknownSlot, 0});
      continue;
    }
    RFDAGS& node = *f.node;
    const Symbol::TType before = node.type;
    if (expand(node)) {
      // The expansion is walked like the node's own subtree, with its name
      // in progress until it is done.
      ++f.expansions;
      f.next = 0;
      f.firstSlot = unknownSlot;
      continue;
    }
    // The recorded slot describes the first child under the old operator, so it is used only while
    // the type is unchanged.
    int done = reduce(node, node.type == before ? f.firstSlot : unknownSlot);
    // Each finished expansion is reduced once more as the node it replaced.
    for (; f.expansions > 0; --f.expansions) {
      // Nested nodes have removed their own names by now, so the last name in the list belongs to
      // this node.
      inProgress_->pop_back();
      done = reduce(node, unknownSlot);
    }
    stack.pop_back();
    if (!stack.empty() && stack.back().next == 1) stack.back().firstSlot = done;
  }
}

}  // namespace vesk::functions
