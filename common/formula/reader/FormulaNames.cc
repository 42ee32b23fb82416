/*
 * Finds the names in formulas and functions that are not places of a net. NetNames keeps sorted
 * lists for lookup; unknownPlacesRead and unknownPlacesOf check names against it and return the
 * misfits, and refuseUnknownNames turns such a list into a single ParseExc. A place pattern
 * without a match is the exception: unknownPlacesRead raises for it directly.
 */
#include "common/formula/reader/FormulaNames.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "common/exc/Exc.h"
#include "common/formula/NamesChecker.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/FunctionRegistry.h"

namespace vesk::formula {

namespace {

// The binary search is valid only on a sorted vector, which the NetNames constructor provides.
bool holds(const std::vector<std::string>& sorted, const std::string& name) {
  return std::binary_search(sorted.begin(), sorted.end(), name);
}

// Accepts every name and keeps those that are no places.
class Collector : public NamesChecker {
 public:
  explicit Collector(const NetNames& names) : names_(names) {}
  bool checkName(const std::string& name) override {
    if (!names_.isPlace(name)) unknown.push_back(name);
    // Answering true even for an unknown name means the checker itself refuses nothing; the
    // misfits are read from unknown afterwards.
    return true;
  }
  std::vector<std::string> unknown;

 private:
  // Held by reference, so the names must outlive the collector.
  const NetNames& names_;
};

}  // namespace

NetNames::NetNames(std::vector<std::string> places, std::vector<std::string> transitions)
    : places_(std::move(places)), transitions_(std::move(transitions)) {
  std::sort(places_.begin(), places_.end());
  std::sort(transitions_.begin(), transitions_.end());
}

bool NetNames::isPlace(const std::string& name) const { return holds(places_, name); }
bool NetNames::isTransition(const std::string& name) const { return holds(transitions_, name); }

void refuseUnknownNames(const std::vector<std::string>& unknown) {
  if (unknown.empty()) return;
  std::string list;
  // The separator is left out while the list is still empty, so "p" and "q" give "p, q".
  for (const std::string& name : unknown) list += (list.empty() ? "" : ", ") + name;
  throw vesk::exc::ParseExc(VESK_HERE, "Unknown names: " + list);
}

std::vector<std::string> unknownPlacesRead(const vesk::functions::Function& f, const NetNames& names,
                                           const vesk::functions::FunctionRegistry& registry) {
  // The steps below change the function, so they run on a copy; f stays unchanged and can still be
  // printed as written in the error.
  const std::unique_ptr<vesk::functions::Function> g(f.copy());
  g->substituteFunctions(registry);
  try {
    // Runs after the substitution, so that patterns brought in by registered functions are
    // expanded too, and before the variables are collected.
    g->processRegularExpressions(names.places());
  } catch (const vesk::functions::InvalidParameterListException&) {
    throw vesk::exc::ParseExc(VESK_HERE, f.toString() + " has a place pattern that matches no place");
  }
  // A set reports a name once, however often the function reads it.
  std::set<std::string> read;
  g->getVariables(read);
  std::vector<std::string> unknown;
  for (const std::string& name : read)
    if (!names.isPlace(name)) unknown.push_back(name);
  return unknown;
}

std::vector<std::string> unknownPlacesOf(const vesk::il::ILFormula& f, const NetNames& names) {
  Collector collector(names);
  f.checkNames(collector);
  // A member is not moved implicitly on return, so without the move the vector would be copied.
  return std::move(collector.unknown);
}

}  // namespace vesk::formula
