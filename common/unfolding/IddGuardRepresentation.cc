/*
 * Computes all solutions at construction and hands them out one at a time later. build_ numbers
 * the variables, intersects their domains and then applies each guard's diagram from the
 * constraint generator to that set. After that next moves the path iterator through the finished
 * set, and getValue reads the current path, so a value can be asked for only after next has
 * returned non-null.
 */
#include "common/unfolding/IddGuardRepresentation.h"

#include <cstdint>

#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"
#include "common/idd/Diff.h"
#include "common/idd/IDDInit.h"
#include "common/idd/Intsec.h"
#include "common/idd/StateNr.h"
#include "common/unfolding/IddConstraint.h"
#include "common/unfolding/VariableDomain.h"

namespace vesk::unfolding {

namespace {

using idd::Idd;

// A fixed table for the unfolding: a full one is answered by collection
// and one retry, not by growth. The unary bits size the abstraction cache.
// Caches of 2^16 entries (a few MB): with 2^7 an intersection recomputes
// its paths, and chains of comparisons over eight variables take seconds.
const idd::IDDInit kPreset{500000, 16, 16, 16, 16, 12, 12, 524288, 32};

const char* const kRule = "----------------------------------------";

bool logs() { return aux::loglevel() > 2; }

}  // namespace

idd_guard_representation::idd_guard_representation(std::vector<misc::expression<colexpr::colexpr_node>>& guards,
                                                   colexpr::environment& env, std::vector<std::string>& varNames,
                                                   bool negate)
    : guards(guards), env(env), varNames(varNames), negate(negate), ordering(guards, env, varNames) {
  // The ordering member is initialised before this body runs, so varNames already has its final
  // order when build_ numbers the levels. Idd::init has to come before build_, which makes
  // diagrams.
  dictionary = std::make_shared<dd::BasicDictionary>(static_cast<uint32_t>(varNames.size()));
  Idd::init(dictionary.get(), kPreset);
  try {
    build_();
  } catch (...) {
    // No diagram of a half-built representation is left to anybody, and
    // the package must not keep the dictionary that dies with it.
    solutions = Idd(Idd::EMPTY);
    Idd::done();
    throw;
  }
}

void idd_guard_representation::build_() {
  if (logs()) aux::logIt(aux::logDEBUG, true) << "solutions " << idd::getStateNr(solutions);
  std::map<std::string, uint32_t> ids;
  for (uint32_t i = 0; i < varNames.size(); ++i) {
    const std::string& name = varNames[i];
    if (logs()) aux::logIt(aux::logDEBUG, true) << "set id " << name << " = " << i;
    ids[name] = i;
    dictionary->setName(i, name);
    solutions = idd::intsec(solutions, variableDomain(env, name, i));
    positions[name] = static_cast<int>(i);
  }
  // Must be assigned before the guards are walked, since the comparisons look up the level of each
  // variable here.
  env.variablePositions = ids;
  if (logs()) {
    aux::logIt(aux::logDEBUG, true) << "solution after processing variables  " << idd::getStateNr(solutions);
    aux::logIt(aux::logDEBUG, true) << kRule;
  }
  Idd accumulated = solutions;
  for (const auto& guard : guards) {
    if (logs()) aux::logIt(aux::logDEBUG, true) << "process guard: " << guard;
    col_expr_idd_constraint_generator op(env);
    misc::visitor_complete_tree<col_expr_idd_constraint_generator> walk(op);
    const idd_constraint c = walk.visit_(guard.root());
    // Negated, each guard's bindings are taken away, which leaves those where none holds. For x in
    // 1 to 5 with the guards x > 1 and x > 3, the plain result is {4,5} and the negated one {1}.
    accumulated = negate ? idd::diff(accumulated, c.diagram) : idd::intsec(accumulated, c.diagram);
    ++guardCount;
  }
  solutions = accumulated;
  if (logs()) {
    aux::logIt(aux::logDEBUG, true) << "solution after processing guards " << idd::getStateNr(solutions);
    aux::logIt(aux::logDEBUG, true) << kRule;
  }
  // Without guards nothing was subtracted and the set would still be the whole domain; negated, an
  // empty guard list has no solution.
  if (guardCount == 0 && negate) solutions = Idd(Idd::EMPTY);
}

idd_guard_representation::~idd_guard_representation() { Idd::done(); }

bool idd_guard_representation::hasSolutions() const {
  // The same test stands in solutionCount and next, so that all three agree.
  if (negate && varNames.empty()) return false;
  return !idd::empty(solutions);
}

double idd_guard_representation::solutionCount() const {
  if (negate && varNames.empty()) return 0;
  return idd::getStateNr(solutions).toDouble();
}

idd_guard_representation* idd_guard_representation::next() {
  if (negate && varNames.empty()) return nullptr;
  if (idd::empty(solutions)) return nullptr;
  // The iterator is made on the first call, from the finished set.
  if (!started) {
    iterator = idd_path_iterator(solutions);
    started = true;
  }
  iterator.makeStep();
  // An empty path stays empty under makeStep, so further calls after the end return null again.
  return iterator.path.empty() ? nullptr : this;
}

int idd_guard_representation::getValue(const std::string& name) const {
  const auto found = positions.find(name);
  if (found == positions.end()) {
    throw exc::Exc(VESK_HERE, "getValue: '" + name + "' is no binding variable of the guard\n");
  }
  const auto at = static_cast<size_t>(found->second);
  if (at >= iterator.path.size()) {
    throw exc::Exc(VESK_HERE, "getValue: no current binding of '" + name + "'\n");
  }
  // Level and path index agree because the path holds one state per level, from the root down.
  return iterator.path[at]->value;
}

}  // namespace vesk::unfolding
