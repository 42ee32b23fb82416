/*
 * Collects the bindings that satisfy a list of guards by posting each guard in one root space and
 * searching it. The constructor fixes the variable order, builds the space, posts the guards and
 * starts the engine. After that, next() asks the engine for one solution per call.
 */
#include "common/unfolding/gecode/GecodeGuardRepresentation.h"

#include <cstdint>
#include <map>
#include <utility>

#include "common/colexpr/TreeWalks.h"
#include "common/exc/Interrupt.h"
#include "common/unfolding/gecode/GecodeConstraint.h"

namespace vesk::unfolding {

namespace {

class InterruptStop : public Gecode::Search::Stop {
 public:
  // The interrupt flag is tested on each call, timeout() only with a limit set and at node counts
  // 0, 1024, 2048 and so on.
  bool stop(const Gecode::Search::Statistics& s, const Gecode::Search::Options& /*o*/) override {
    // The clock is read now and then only.
    return PROG_WAS_INTERRUPTED.load(std::memory_order_relaxed) ||
           (TIME_TO_RUN != 0 && s.node % 1024 == 0 && timeout());
  }
};

}  // namespace

// ordering is declared before space and therefore built first, so space receives varNames already
// reordered and its indices match the positions filled in below.
gecode_guard_representation::gecode_guard_representation(
    std::vector<misc::expression<colexpr::colexpr_node>>& guardList, colexpr::environment parameter,
    std::vector<std::string>& varNames, bool negated)
    : guards(guardList), ordering(guards, parameter, varNames), space(parameter, varNames), negate(negated) {
  std::map<std::string, uint32_t> positions;
  for (std::size_t n = 0; n < varNames.size(); ++n) {
    const std::string& name = varNames[n];
    positions[name] = static_cast<uint32_t>(n);
    try {
      env.registerVariable(name, parameter.getVarColorsetName(name));
    } catch (...) {
      // A name taken twice keeps its first colour set; nothing else fails.
    }
  }
  // The copy has to come before the move in the next line, which empties positions.
  parameter.variablePositions = positions;
  env.variablePositions = std::move(positions);

  using walk = misc::visitor_complete_tree<col_expr_gecode_constraint_generator>;
  for (const auto& guard : guards) {
    const misc::expression<colexpr::colexpr_node> copy(guard);
    // Negation applies to each guard on its own: for guards a and b, a solution must satisfy both
    // !a and !b.
    colexpr::evalColExpr<walk>(copy, parameter, space).post(space, negate);
    ++guardCount;
  }
  // The engine uses this object through a bare pointer, so it must live longer; engine is declared
  // after stop and is destroyed first.
  stop = std::make_unique<InterruptStop>();
  Gecode::Search::Options options;
  options.stop = stop.get();
  engine = std::make_shared<Gecode::DFS<solution_type>>(&space, options);
}

gecode_guard_representation::solution_type* gecode_guard_representation::next() {
  solution_type* solution = engine->next();
  // A null can also mean that the search was cut short; without this test a caller would take that
  // for the end of the bindings.
  if (solution == nullptr && engine->stopped()) VESK_POLL_INTERRUPT();
  return solution;
}

}  // namespace vesk::unfolding
