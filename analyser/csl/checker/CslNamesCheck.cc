/*
 * Checks a formula before evaluation by walking its tree and stopping at the first problem in text
 * order. One pass tests the names that atoms and comparisons read, one the bounds of the other
 * nodes, and one the place patterns inside comparisons. All three share one traversal, which keeps
 * its pending nodes on the heap, so a deeply nested formula cannot exhaust the call stack.
 * Functions are copied before the registry's definitions are substituted, which leaves the checked
 * formula unchanged.
 */
#include "analyser/csl/checker/CslNamesCheck.h"

#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "analyser/csl/CSLLabel.h"
#include "common/formula/NamesChecker.h"
#include "common/functions/FunctionExceptions.h"

namespace kelvor::csl {

namespace {

using Formula = CSLFormula<vesk::il::ILFormula>;
using Known = std::function<bool(const std::string&)>;

class KnownNames : public vesk::formula::NamesChecker {
 public:
  explicit KnownNames(const Known& known) : known_(known) {}
  bool checkName(const std::string& name) override { return known_(name); }

 private:
  // Held by reference, so the callable must outlive this object.
  const Known& known_;
};

// The names f reads once the named functions and constants are in; f itself
// stays as it is.
void namesRead(const vesk::functions::Function& f, const vesk::functions::FunctionRegistry& registry,
               std::set<std::string>& names) {
  // Substitution rewrites the function in place, hence the owned copy.
  const std::unique_ptr<vesk::functions::Function> substituted(f.copy());
  substituted->substituteFunctions(registry);
  substituted->getVariables(names);
}

// The same for both functions of a comparison.
void namesRead(const vesk::formula::FormulaRep& comparison, const vesk::functions::FunctionRegistry& registry,
               std::set<std::string>& names) {
  // A comparison keeps its two functions in the label's time bound slots, although they are no
  // time bounds there.
  const auto& label = static_cast<const CSLLabel<vesk::il::ILFormula>&>(*comparison.getLabel());
  for (const vesk::functions::Function* f : {label.getLowerTimeBound(), label.getUpperTimeBound()})
    if (f != nullptr) namesRead(*f, registry, names);
}

// Skip drops only the operands of the current node; siblings already pending are still visited.
enum class Walk { Enter, Skip, Stop };

// Visits the nodes of f in the order of the text, down operand first; the
// visit says whether to enter a node's operands or to end the walk.
template <class Visit>
void walk(const Formula& f, Visit&& visit) {
  std::vector<const vesk::formula::FormulaRep*> pending{f.getRep()};
  while (!pending.empty()) {
    const vesk::formula::FormulaRep* rep = pending.back();
    pending.pop_back();
    if (rep == nullptr) continue;
    const Walk next = visit(*rep);
    if (next == Walk::Stop) return;
    if (next == Walk::Skip) continue;
    // The stack is last in, first out: with down operand a and right operand b, b is pushed first,
    // so a and its whole subtree are visited before b. Missing operands are pushed as null and
    // dropped when popped.
    pending.push_back(rep->getRight());
    pending.push_back(rep->getDown());
  }
}

}  // namespace

std::string boundWithoutValue(const Formula& f, const Known& place, const vesk::functions::FunctionRegistry& registry) {
  std::string fault;
  walk(f, [&](const vesk::formula::FormulaRep& rep) {
    const Formula node(&rep);
    // The functions of a comparison atom are read on the marking.
    if (node.getToken() == Formula::ATOM || node.getToken() == Formula::COMPARISON) return Walk::Skip;
    const auto& label = static_cast<const CSLLabel<vesk::il::ILFormula>&>(*rep.getLabel());
    for (const vesk::functions::Function* b : {label.getLowerTimeBound(), label.getUpperTimeBound(),
                                               label.getLowerRewardBound(), label.getUpperRewardBound()}) {
      if (b == nullptr) continue;
      std::set<std::string> names;
      namesRead(*b, registry, names);
      std::string read;
      // The set is sorted and free of duplicates: for names N, p and x with only p a place, read
      // becomes "N, x".
      for (const std::string& name : names)
        if (!place(name)) read += (read.empty() ? "" : ", ") + name;
      if (read.empty()) continue;
      fault = "the bound " + b->toString() + " has no value: it reads " + read + ", neither a constant nor a place";
      return Walk::Stop;
    }
    return Walk::Enter;
  });
  return fault;
}

bool atomsNameKnownPlaces(const Formula& f, const Known& known, const vesk::functions::FunctionRegistry& registry) {
  KnownNames checker(known);
  bool ok = true;
  walk(f, [&](const vesk::formula::FormulaRep& rep) {
    const Formula node(&rep);
    if (node.getToken() == Formula::ATOM) {
      // Overwriting ok is sound because the walk ends at the first false, so no later atom can
      // reset it to true.
      ok = node.getAtomic().checkNames(checker);
      return ok ? Walk::Skip : Walk::Stop;
    }
    // Without a down operand there is no label to read functions from, so the node is treated like
    // an inner one.
    if (node.getToken() != Formula::COMPARISON || rep.getDown() == nullptr) return Walk::Enter;
    std::set<std::string> names;
    namesRead(*rep.getDown(), registry, names);
    std::vector<std::string> unknown;
    for (const std::string& name : names)
      if (!known(name)) unknown.push_back(name);
    if (unknown.empty()) return Walk::Skip;
    std::cerr << "Unknown names:\n";
    for (const std::string& name : unknown) std::cerr << name << "\n";
    ok = false;
    return Walk::Stop;
  });
  return ok;
}

std::string unmatchablePattern(const Formula& f, const std::vector<std::string>& places,
                                   const vesk::functions::FunctionRegistry& registry) {
  std::string found;
  walk(f, [&](const vesk::formula::FormulaRep& rep) {
    const Formula node(&rep);
    if (node.getToken() != Formula::COMPARISON || rep.getDown() == nullptr) return Walk::Enter;
    const auto& label = static_cast<const CSLLabel<vesk::il::ILFormula>&>(*rep.getDown()->getLabel());
    for (const vesk::functions::Function* side : {label.getLowerTimeBound(), label.getUpperTimeBound()}) {
      if (side == nullptr) continue;
      const std::unique_ptr<vesk::functions::Function> g(side->copy());
      // Substituting first brings patterns inside named functions into the match as well.
      g->substituteFunctions(registry);
      try {
        // Only whether this throws matters; the expanded copy is discarded. The messages print
        // side, so they show the function as it stood before substitution.
        g->processRegularExpressions(places);
      } catch (const vesk::functions::InvalidParameterListException&) {
        found = side->toString() + " has a place pattern that matches no place";
        return Walk::Stop;
      } catch (const std::runtime_error& e) {
        found = side->toString() + " has a place pattern that cannot be matched (" + e.what() + ")";
        return Walk::Stop;
      }
    }
    return Walk::Skip;
  });
  return found;
}

}  // namespace kelvor::csl
