// The decision-diagram guard engine: which bindings it hands out, in which
// order, and how it fails.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GuardKit.h"
#include "common/colexpr/TreeWalks.h"
#include "common/dd/BasicDictionary.h"
#include "common/ds/IntSet.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/exc/LogIt.h"
#include "common/idd/IDDInit.h"
#include "common/idd/Idd.h"
#include "common/unfolding/IddConstraint.h"
#include "common/unfolding/IddGuardRepresentation.h"

namespace {

using kelvor::test::Binding;
using kelvor::test::Guards;
using kelvor::test::intVariable;
using kelvor::test::parseGuards;
using kelvor::test::stringVariable;
using vesk::colexpr::environment;
using vesk::ds::IntSet;
using vesk::unfolding::idd_guard_representation;

// x in {1, 2, 5..7}, y and z in 1..3, e over the empty set, s over three
// strings, N a constant 2.
environment sampleEnvironment() {
  environment env;
  intVariable(env, "x", IntSet("{1,2,5..7}"));
  intVariable(env, "y", IntSet(1, 3));
  intVariable(env, "z", IntSet(1, 3));
  intVariable(env, "e", IntSet());
  // The indices follow the sorted strings, not the text of the definition: blue is 0, so s >
  // "blue" leaves 1 and 2.
  stringVariable(env, "s", "{red,blue,green}");
  // N is a registered value and not a variable, so a guard that uses it does not add it to the
  // binding order.
  kelvor::test::constant(env, "N", 2);
  return env;
}

TEST(IddGuardRepresentation, EdgeCases) {
  // vars is what the caller passes and order what must come back: sorted by name and completed
  // with the guards' variables. In solutions, {{}} is one binding without values, whereas {} is no
  // binding at all. In the last case 2x - 1 == y + 2 needs 2x = y + 3; y = 1 gives x = 2, and y =
  // 3 would need x = 3, which is not a colour of x.
  const struct Case {
    const char* what;
    std::vector<std::string> guards;
    std::vector<std::string> vars;
    bool negate;
    std::vector<std::string> order;
    std::vector<Binding> solutions;
  } cases[] = {
      {"no variables, no guard: the empty binding", {}, {}, false, {}, {{}}},
      {"no variables, a guard that holds", {"[1 < 2]"}, {}, false, {}, {{}}},
      {"no variables, a guard that fails", {"[2 < 1]"}, {}, false, {}, {}},
      {"no variables, negated", {}, {}, true, {}, {}},
      {"no variables, negated guard that fails", {"[2 < 1]"}, {}, true, {}, {}},
      {"colours with gaps", {}, {"x"}, false, {"x"}, {{1}, {2}, {5}, {6}, {7}}},
      {"strings as indices in set order", {}, {"s"}, false, {"s"}, {{0}, {1}, {2}}},
      {"no guard: the product, first variable most significant",
       {},
       {"z", "y"},
       false,
       {"y", "z"},
       {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}},
      {"no guard, negated: nothing", {}, {"y", "z"}, true, {"y", "z"}, {}},
      {"an empty colour set: nothing", {}, {"e", "y"}, false, {"e", "y"}, {}},
      {"x < y", {"[y < z]"}, {"z", "y"}, false, {"y", "z"}, {{1, 2}, {1, 3}, {2, 3}}},
      {"negated: the bindings that satisfy no guard",
       {"[y < z]", "[y == 3]"},
       {"y", "z"},
       true,
       {"y", "z"},
       {{1, 1}, {2, 1}, {2, 2}}},
      {"two guards", {"[y < z]", "[z != 3]"}, {"y", "z"}, false, {"y", "z"}, {{1, 2}}},
      {"a constant", {"[x = N]"}, {"x"}, false, {"x"}, {{2}}},
      {"the constant's value", {"[x = 2]"}, {"x"}, false, {"x"}, {{2}}},
      {"a guard's variable joins the order", {"[x == y]"}, {"y"}, false, {"x", "y"}, {{1, 1}, {2, 2}}},
      {"a string compared with a literal", {"[s > \"blue\"]"}, {"s"}, false, {"s"}, {{1}, {2}}},
      {"true is every binding", {"[true]"}, {"y"}, false, {"y"}, {{1}, {2}, {3}}},
      {"false is none", {"[false]"}, {"y"}, false, {"y"}, {}},
      {"true and false under connectives",
       {"[(!false && y > 1) || false]", "[!(true && y == 3)]"},
       {"y"},
       false,
       {"y"},
       {{2}}},
      {"negated true: nothing", {"[true]"}, {"y"}, true, {"y"}, {}},
      {"arithmetic on both sides", {"[(x * 2) - 1 == y + (1 * 2)]"}, {"y", "x"}, false, {"x", "y"}, {{2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh for each case, because building a representation writes variable positions into the
    // environment.
    environment env = sampleEnvironment();
    Guards guards = parseGuards(c.guards);
    std::vector<std::string> vars = c.vars;
    idd_guard_representation rep(guards, env, vars, c.negate);
    EXPECT_EQ(rep.variableNames(), c.order);
    EXPECT_EQ(vars, c.order);
    // Asked before the first next(), so the answer must come from the diagram and not from an
    // iteration already under way.
    EXPECT_EQ(rep.hasSolutions(), !c.solutions.empty());
    // Uses up the solutions, and asks twice more past the end; a non-null answer there would add a
    // binding of -1000 and fail the comparison.
    EXPECT_EQ(kelvor::test::allSolutions(rep), c.solutions);
    std::map<std::string, uint32_t> positions;
    for (uint32_t i = 0; i < c.order.size(); ++i) positions[c.order[i]] = i;
    // The whole map is compared, so a leftover or missing name fails too. For {"z", "y"} it must
    // be y at 0 and z at 1.
    EXPECT_EQ(env.variablePositions, positions);
  }
}

// The outcome of building a representation for one guard: "ok" or the
// failure's source, line and message.
std::string failure(const std::string& guard) {
  environment env = sampleEnvironment();
  // Parsed outside the try block: a guard with a syntax error leaves this function as an exception
  // and is not turned into a result text.
  Guards guards = parseGuards({guard});
  std::vector<std::string> vars = {"x", "y", "s"};
  try {
    idd_guard_representation rep(guards, env, vars, false);
    return "ok";
  } catch (const vesk::exc::Exc& e) {
    // Source and line are part of the returned text, so callers that compare it in full depend on
    // the position the exception reports.
    return std::string(e.file()) + ":" + std::to_string(e.line()) + ": " + e.getMsg();
  }
}

// The full text is compared, including the source name and the number 305. These belong to the
// expected behaviour and do not follow edits that move code around.
TEST(IddGuardRepresentation, OperatorsWithoutDiagramRaise) {
  const struct {
    const char* guard;
    const char* message;
  } cases[] = {
      {"[x \\in CS_y]", "illegal operator in guard_result::put <Symbol::ELEM>\n"},
      {"[x \\in {1, 2}]", "illegal operator in guard_result::put <Symbol::COLORSET_DEFINITION>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.guard);
    // Must start before failure() runs, since the message is written while the representation is
    // being built.
    testing::internal::CaptureStderr();
    EXPECT_EQ(failure(c.guard), std::string("idd_representation:305: ") + c.message);
    // Written once, by the put it leaves.
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string written = std::string("idd_representation:305: Exception: ") + c.message;
    // Has to precede the next check: if the text were absent, find and rfind would both return
    // npos and compare equal.
    EXPECT_NE(err.find(written), std::string::npos) << err;
    EXPECT_EQ(err.find(written), err.rfind(written)) << err;
  }
}

TEST(IddGuardRepresentation, NonColourOperandsRaise) {
  // One capture spans both failures. Googletest allows a single stderr capture at a time, so it
  // must be ended before another can start.
  testing::internal::CaptureStderr();
  const std::string doubleLiteral = failure("[x < 1.5]");
  EXPECT_NE(doubleLiteral.find("double value 1.5 in a guard"), std::string::npos) << doubleLiteral;
  // A variable that the environment does not know fails with its message.
  const std::string unknown = failure("[q < 1]");
  EXPECT_NE(unknown.find("q"), std::string::npos) << unknown;
  EXPECT_NE(unknown, "ok");
  // The text is dropped; the call is needed to end the capture and restore stderr.
  testing::internal::GetCapturedStderr();
}

TEST(IddGuardRepresentation, GetValueNamesWhatItCannotRead) {
  environment env = sampleEnvironment();
  Guards guards;
  std::vector<std::string> vars = {"y"};
  idd_guard_representation rep(guards, env, vars, false);
  // Returns the value as text or the exception's message, so that success and failure can be
  // compared in the same way.
  const auto message = [&](const std::string& name) {
    try {
      return std::to_string(rep.getValue(name));
    } catch (const vesk::exc::Exc& e) {
      return e.getMsg();
    }
  };
  // Before the first next() there is no current binding, even though y is a variable of the
  // representation.
  EXPECT_EQ(message("y"), "getValue: no current binding of 'y'\n");
  ASSERT_NE(rep.next(), nullptr);
  EXPECT_EQ(message("y"), "1");
  // The environment knows z, but neither the list nor a guard names it, so it has no place in the
  // binding. This is a different failure from having no current binding.
  EXPECT_EQ(message("z"), "getValue: 'z' is no binding variable of the guard\n");
}

TEST(IddGuardRepresentation, LogsItsStepsFromLevelThree) {
  // The level is global state reached through a reference, so it is put back before the text is
  // returned and later code sees the former level.
  const auto logged = [](int level) {
    environment env = sampleEnvironment();
    Guards guards = parseGuards({"[y < N]"});
    std::vector<std::string> vars = {"y", "s"};
    const int before = vesk::aux::loglevel();
    vesk::aux::loglevel() = level;
    testing::internal::CaptureStderr();
    { idd_guard_representation rep(guards, env, vars, false); }
    vesk::aux::loglevel() = before;
    return testing::internal::GetCapturedStderr();
  };
  EXPECT_EQ(logged(2), "");
  const std::string rule = "3 : ----------------------------------------\n";
  // The counts can be followed by hand: 1 before a variable is added, then 3 colours of y times 3
  // of s = 9, then y < 2 leaves y = 1 with 3 strings = 3. The ids follow the names, s before y,
  // although the list was given as y, s. The guard text keeps N, while the operand is shown as its
  // value 2.
  EXPECT_EQ(logged(3),
            "3 : solutions 1\n"
            "3 : set id s = 0\n"
            "3 : set id y = 1\n"
            "3 : solution after processing variables  9\n" +
                rule +
                "3 : process guard: [(y<N)]\n"
                "3 : left: y\n"
                "3 : op: <\n"
                "3 : right: 2\n"
                "3 : solution after processing guards 3\n" +
                rule);
}

// The package is shut down with the representation, also when building it
// fails: no diagram of it can be used afterwards.
TEST(IddGuardRepresentation, OwnsThePackageForItsLifetime) {
  environment env = sampleEnvironment();
  std::vector<std::string> vars = {"y"};
  {
    Guards guards;
    idd_guard_representation rep(guards, env, vars, false);
    EXPECT_TRUE(vesk::idd::Idd::isInited());
    EXPECT_EQ(vesk::idd::Idd::getVarNr(), 1u);
  }
  EXPECT_FALSE(vesk::idd::Idd::isInited());
  Guards bad = parseGuards({"[y \\in {1}]"});
  testing::internal::CaptureStderr();
  // A constructor that throws never gets its own destructor run, so the package must be shut down
  // on the way out of the construction itself. The last check sees whether that happened.
  EXPECT_THROW(idd_guard_representation(bad, env, vars, false), vesk::exc::Exc);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(vesk::idd::Idd::isInited());
}

// A guard met by a full node table: one collection and one more attempt,
// then the failure passes on instead of looping. The package is set up
// here with a small table, as the representation would set it up.
class FullTable : public testing::Test {
 protected:
  void SetUp() override {
    env = sampleEnvironment();
    // Names and positions must agree with env.variablePositions below: the generator finds a
    // variable's level through the environment, while the package knows it through the dictionary.
    dict.setName(0, "y");
    dict.setName(1, "z");
    env.variablePositions = {{"y", 0}, {"z", 1}};
    vesk::idd::Idd::init(&dict, vesk::idd::IDDInit{2000, 9, 9, 7, 7, 6, 6, 524288, 32});
    // Distinct nodes, all held, until the table has no room left.
    testing::internal::CaptureStdout();
    // Has no upper bound on purpose: the exception is the way out. Each c gives a different
    // diagram y == c, so no node is shared with an earlier one, and keeping the handles in filler
    // prevents a collection from freeing them.
    for (uint32_t c = 1;; ++c) {
      try {
        filler.emplace_back(vesk::idd::Idd::EQUAL, 0, c);
      } catch (const vesk::exc::NoFreeDDNodesExc&) {
        break;
      }
    }
    testing::internal::GetCapturedStdout();
  }

  void TearDown() override {
    // The handles have to go before the package does, since they refer to its nodes.
    filler.clear();
    vesk::idd::Idd::done();
    // The flag is global; left set, it would interrupt later tests in the same process.
    PROG_WAS_INTERRUPTED = false;
  }

  // Applies the generator to the first guard only and turns the two expected exceptions into text.
  // Other exceptions pass through and would leave both captures open.
  std::string walk(const Guards& g) {
    vesk::unfolding::col_expr_idd_constraint_generator op(env);
    vesk::misc::visitor_complete_tree<vesk::unfolding::col_expr_idd_constraint_generator> w(op);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    std::string outcome = "ok";
    try {
      w.visit_(g[0].root());
    } catch (const vesk::exc::InterruptExc& e) {
      outcome = std::string("interrupt ") + e.file() + ":" + std::to_string(e.line()) + ": " + e.getMsg();
    } catch (const vesk::exc::NoFreeDDNodesExc&) {
      outcome = "no free nodes";
    }
    testing::internal::GetCapturedStdout();
    // Kept in a member, as the outcome alone does not show what was written. The next walk
    // replaces it.
    stderrText = testing::internal::GetCapturedStderr();
    return outcome;
  }

  environment env;
  // The package holds a pointer to this dictionary, so it must live until done(). TearDown runs
  // before the members are destroyed, which ensures that.
  vesk::dd::BasicDictionary dict{2};
  std::vector<vesk::idd::Idd> filler;
  std::string stderrText;
};

TEST_F(FullTable, PassesOnAfterOneRetry) {
  // Confirms that the table really filled up; otherwise the failure expected below would have
  // another cause.
  EXPECT_GT(filler.size(), 1900u);
  const Guards g = parseGuards({"[y < z]"});
  EXPECT_EQ(walk(g), "no free nodes");
  EXPECT_NE(stderrText.find("DD Exception: No free nodes"), std::string::npos) << stderrText;
  // With room again the same guard goes through.
  filler.clear();
  // The released nodes can now be collected, so the guard that failed before succeeds with the
  // same package and environment.
  EXPECT_EQ(walk(g), "ok");
}

TEST_F(FullTable, InterruptionEndsTheRetry) {
  const Guards g = parseGuards({"[y < z]"});
  // Set before the walk with the table still full: the guard's first attempt runs out of nodes,
  // and the interruption then has to win over the retry. The outcome is therefore the interrupt
  // and not "no free nodes".
  PROG_WAS_INTERRUPTED = true;
  EXPECT_EQ(walk(g), "interrupt idd_representation:323: caught CTRL-C");
}

}  // namespace
