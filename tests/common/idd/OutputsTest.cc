/*
 * Pins down, character by character, what the output functions write for small sets: states,
 * formulas, the graph file, nodes per level and maximal values. Sets are built through handles or
 * node by node and then printed into strings or into files of a temporary directory. Node numbers
 * appear in the graph text, so the tests depend on the fresh table that the fixture sets up each
 * time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "IddTestSupport.h"
#include "common/idd/MaxVals.h"
#include "common/idd/NodesPerLevel.h"
#include "common/idd/PrintFormula.h"
#include "common/idd/PrintStates.h"
#include "common/idd/WriteDot.h"
#include "support/TempDir.h"

namespace {

using vesk::idd::Idd;
using vesk::ulist::UList;

// Works the opposite way to kelvor::test::listOf, which copies a UList into a vector.
UList listOf(std::initializer_list<uint32_t> values) {
  UList l;
  for (uint32_t v : values) l.append(v);
  return l;
}

class Outputs : public ::testing::Test {
 protected:
  void SetUp() override {
    dict_.setName(0, "p");
    dict_.setName(1, "q");
    Idd::init(&dict_, kelvor::test::smallPreset());
  }
  void TearDown() override { Idd::done(); }

  // p in {0, 1, 2} and q in [3, 5): node 2 is q's, node 3 p's.
  static Idd box() {
    // Children come first, because p's node needs the number of q's node. In a fresh table this
    // order also fixes the numbers 2 and 3 that the graph test expects. A handle on the upper node
    // is enough to hold both.
    const uint32_t q = Idd::insert(1, listOf({0, 1, 0}), listOf({3, 5}));
    return Idd(Idd::insert(0, listOf({q, 0}), listOf({3})));
  }

  // The default limit of 0 means that all states are printed.
  static std::string states(const Idd& s, uint32_t limit = 0) {
    std::ostringstream os;
    vesk::idd::printStates(s, os, limit);
    return os.str();
  }
  static std::string formula(const Idd& s) {
    std::ostringstream os;
    os << s;
    return os.str();
  }

  vesk::dd::BasicDictionary dict_{2};
};

TEST_F(Outputs, StatesAndFormulas) {
  // {p = 0, q = 1} and {p = 2, q = 1}, and p = 1 with q in [0, 2)
  const Idd two = vesk::idd::unio(kelvor::test::singleMarking({0, 1}), kelvor::test::singleMarking({2, 1}));
  const Idd mixed = vesk::idd::unio(two, vesk::idd::intsec(Idd(Idd::EQUAL, 0, 1), Idd(Idd::LESS, 1, 2)));
  struct Case {
    const char* what;
    Idd set;
    const char* states;
    const char* formula;
  };
  // The state output leaves out variables that are 0, so p = 0, q = 1 prints as "q = 1" and the
  // all-zero marking as a blank line. The formula output names them, as in 0<=p<1. An interval
  // without an upper end shows up only in the formula: p >= 3 gives just a blank line as states.
  const Case cases[] = {
      {"empty", Idd(), "()\n", "false\n"},
      {"all", Idd(Idd::ALL), "\n\n", "true\n"},
      {"box", box(), "p = [0-3) & q = [3-5)\n\n", "0<=p<3 && 3<=q<5\n"},
      {"two markings", two, "q = 1\np = 2 & q = 1\n\n", "0<=p<1 && 1<=q<2 ||\n2<=p<3 && 1<=q<2\n"},
      {"mixed", mixed, "q = 1\np = 1 & q = [0-2)\np = 2 & q = 1\n\n",
       "0<=p<1 && 1<=q<2 ||\n1<=p<2 && 0<=q<2 ||\n2<=p<3 && 1<=q<2\n"},
      {"all zero", kelvor::test::singleMarking({0, 0}), "\n\n", "0<=p<1 && 0<=q<1\n"},
      {"unbounded", Idd(Idd::GREATER_EQUAL, 0, 3), "\n", "3<=p<\\infty\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(states(c.set), c.states) << c.what;
    EXPECT_EQ(formula(c.set), c.formula) << c.what;
  }
}

TEST_F(Outputs, StatesStopAtTheLimit) {
  const Idd two = vesk::idd::unio(kelvor::test::singleMarking({0, 1}), kelvor::test::singleMarking({2, 1}));
  testing::internal::CaptureStderr();
  // The set has two states, so a limit of 1 cuts off the second and reports it, while the limit of
  // 2 further down still prints both.
  EXPECT_EQ(states(two, 1), "q = 1\n\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Stopping output of states as a maximal limit of 1 is reached!\n\n");
  EXPECT_EQ(states(two, 2), "q = 1\np = 2 & q = 1\n\n");
}

TEST_F(Outputs, DotNodesPerLevelAndMaximalValues) {
  const Idd s = box();
  kelvor::test::TempDir dir;
  const std::string dot = dir.file("box.dot");
  vesk::idd::writeDot(dot, s);
  // A node label is the level followed by the node number in brackets, so "0 [3]" is node 3 on
  // level 0. Edges to terminal 0 are written too, and the last interval of a node runs to oo.
  EXPECT_EQ(kelvor::test::readFile(dot),
            "digraph idd {\n"
            "edge [style=solid];\n"
            "0[shape=box,  label=\"0\"];\n"
            "1[shape=box,  label=\"1\"];\n"
            "3[label=\"0 [3]\"];\n"
            "3->2[label=\"[0,3)\"];\n"
            "3->0[label=\"[3,oo)\"];\n"
            "2[label=\"1 [2]\"];\n"
            "2->0[label=\"[0,3)\"];\n"
            "2->1[label=\"[3,5)\"];\n"
            "2->0[label=\"[5,oo)\"];\n"
            "}\n");
  // The graph must parse; checked where Graphviz is installed.
  if (std::system("command -v dot >/dev/null 2>&1") == 0) {
    // Output and errors both go into a file, so that a failed run can show what the tool said.
    const std::string cmd = "dot -Tplain " + dot + " >" + dir.file("box.plain") + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << kelvor::test::readFile(dir.file("box.plain"));
  }
  // Writing the graph must leave no marks behind, since the outputs below walk the same nodes.
  EXPECT_EQ(kelvor::test::markedNodes(), 0u);

  std::ostringstream levels;
  vesk::idd::outputNodesPerLevel(levels, s);
  EXPECT_EQ(levels.str(), "1 : 1 : 3\n1 : 1 : 2\n");
  // The overload that takes a file name must write the same text as the stream version.
  vesk::idd::outputNodesPerLevel(dir.file("levels.txt"), s);
  EXPECT_EQ(kelvor::test::readFile(dir.file("levels.txt")), levels.str());

  std::ostringstream maxVals;
  vesk::idd::writeMaxVals(maxVals, s);
  // Bounds are exclusive, so the largest count is one less: p below 3 gives 2, q below 5 gives 4.
  EXPECT_EQ(maxVals.str(), "p 2\nq 4\n");
  std::ostringstream unbounded;
  vesk::idd::writeMaxVals(unbounded, Idd(Idd::GREATER_EQUAL, 0, 3));
  // q is not restricted by this set at all and therefore counts as unbounded, just like p.
  EXPECT_EQ(unbounded.str(), "p oo\nq oo\n");

  // The parent directories do not exist, so the file cannot be opened, and the message must
  // contain the full path.
  const std::string bad = dir.file("no/such/dir/x.dot");
  try {
    vesk::idd::writeDot(bad, s);
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_NE(std::string(e.what()).find("Could not write to the file " + bad), std::string::npos);
  }
  EXPECT_THROW(vesk::idd::outputNodesPerLevel(bad, s), vesk::exc::Exc);
}

}  // namespace
