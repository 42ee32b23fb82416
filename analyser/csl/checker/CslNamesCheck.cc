#include "analyser/csl/checker/CslNamesCheck.h"

#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analyser/csl/CSLLabel.h"
#include "common/formula/NamesChecker.h"

namespace kelvor::csl {

namespace {

using Formula = CSLFormula<vesk::il::ILFormula>;
using Known = std::function<bool(const std::string&)>;

class KnownNames : public vesk::formula::NamesChecker {
 public:
  explicit KnownNames(const Known& known) : known_(known) {}
  bool checkName(const std::string& name) override { return known_(name); }

 private:
  const Known& known_;
};

// The names a comparison's functions read once the named functions and
// constants are in; the functions themselves stay as they are.
void namesRead(const vesk::formula::FormulaRep& comparison, const vesk::functions::FunctionRegistry& registry,
               std::set<std::string>& names) {
  const auto& label = static_cast<const CSLLabel<vesk::il::ILFormula>&>(*comparison.getLabel());
  for (const vesk::functions::Function* f : {label.getLowerTimeBound(), label.getUpperTimeBound()}) {
    if (f == nullptr) continue;
    const std::unique_ptr<vesk::functions::Function> substituted(f->copy());
    substituted->substituteFunctions(registry);
    substituted->getVariables(names);
  }
}

}  // namespace

std::string boundWithoutValue(const Formula& f, const Known& place, const vesk::functions::FunctionRegistry& registry) {
  std::vector<const vesk::formula::FormulaRep*> pending{f.getRep()};
  while (!pending.empty()) {
    const vesk::formula::FormulaRep* rep = pending.back();
    pending.pop_back();
    if (rep == nullptr) continue;
    const Formula node(rep);
    // The functions of a comparison atom are read on the marking.
    if (node.getToken() == Formula::ATOM || node.getToken() == Formula::COMPARISON) continue;
    const auto& label = static_cast<const CSLLabel<vesk::il::ILFormula>&>(*rep->getLabel());
    for (const vesk::functions::Function* b : {label.getLowerTimeBound(), label.getUpperTimeBound(),
                                               label.getLowerRewardBound(), label.getUpperRewardBound()}) {
      if (b == nullptr) continue;
      const std::unique_ptr<vesk::functions::Function> substituted(b->copy());
      substituted->substituteFunctions(registry);
      std::set<std::string> names;
      substituted->getVariables(names);
      std::string read;
      for (const std::string& name : names)
        if (!place(name)) read += (read.empty() ? "" : ", ") + name;
      if (read.empty()) continue;
      return "the bound " + b->toString() + " has no value: it reads " + read + ", neither a constant nor a place";
    }
    pending.push_back(rep->getRight());
    pending.push_back(rep->getDown());
  }
  return "";
}

bool atomsNameKnownPlaces(const Formula& f, const Known& known, const vesk::functions::FunctionRegistry& registry) {
  KnownNames checker(known);
  std::vector<const vesk::formula::FormulaRep*> pending{f.getRep()};
  while (!pending.empty()) {
    const vesk::formula::FormulaRep* rep = pending.back();
    pending.pop_back();
    if (rep == nullptr) continue;
    const Formula node(rep);
    if (node.getToken() == Formula::ATOM) {
      if (!node.getAtomic().checkNames(checker)) return false;
      continue;
    }
    if (node.getToken() == Formula::COMPARISON && rep->getDown() != nullptr) {
      std::set<std::string> names;
      namesRead(*rep->getDown(), registry, names);
      std::vector<std::string> unknown;
      for (const std::string& name : names)
        if (!known(name)) unknown.push_back(name);
      if (unknown.empty()) continue;
      std::cerr << "Unknown names:\n";
      for (const std::string& name : unknown) std::cerr << name << "\n";
      return false;
    }
    pending.push_back(rep->getRight());
    pending.push_back(rep->getDown());
  }
  return true;
}

}  // namespace kelvor::csl
