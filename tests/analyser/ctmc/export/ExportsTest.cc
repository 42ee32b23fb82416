#include <gtest/gtest.h>

#include <cstdlib>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/export/ANDLExport.h"
#include "analyser/ctmc/export/PRISMExport.h"

using namespace kelvor::test;

namespace {

// A net of one transition t over the places p and q.
std::string oneTransition(const std::string& arcs, const std::string& marking = "p = 2; q = 0;") {
  return "spn [n] {\nplaces: " + marking + "\ntransitions:\n  t : " + arcs + " : 1;\n}";
}

std::string exported(ChainKit& kit, bool prism) {
  auto chain = kit.chain();
  const std::string file = kit.dir.file(prism ? "out.prism" : "out.andl");
  testing::internal::CaptureStdout();
  if (prism)
    kelvor::ctmc::PRISMExport(file, chain.get()).doExport();
  else
    kelvor::ctmc::ANDLExport(file, chain.get(), false).doExport();
  testing::internal::GetCapturedStdout();
  return readFile(file);
}

// The text between the first line that begins with `head` and the next
// line end.
std::string lineOf(const std::string& text, const std::string& head) {
  const size_t at = text.find(head);
  if (at == std::string::npos) return "<none>";
  return text.substr(at, text.find('\n', at) - at);
}

struct ArcCase {
  const char* what;
  const char* arcs;
  const char* andl;   // the transition's ANDL line
  const char* prism;  // its PRISM command
};

const ArcCase kArcs[] = {
    {"ordinary arcs", "[p >= 1] : [p - 1] & [q + 1]", "\tt :   : [p - 1] & [q + 1] :  1 ;",
     "[ t] (p >= 1 ) & (q <=2- 1 ) -> 1 : (p'= p-1) & (q'= q+1);"},
    {"read arc beside a smaller decrement", "[p >= 2] : [p - 1] & [q + 1]",
     "\tt :  [p >= 2] : [p - 1] & [q + 1] :  1 ;", "[ t] (p >= 2 ) & (q <=1- 1 ) -> 1 : (p'= p-1) & (q'= q+1);"},
    {"consume one, produce two", "[p < 3] : [p - 1] & [p + 2]", "\tt :  [p >= 1] & [p < 3] : [p + 1] :  1 ;",
     "[ t] (p >= 1 ) & (p <3 ) & (p <=3- 1 ) -> 1 : (p'= p+1);"},
    {"equality", "[p = 2] : [p - 1] & [q + 1]", "\tt :  [p = 2] : [p - 1] & [q + 1] :  1 ;",
     "[ t] (p >= 2 ) & (p <3 ) & (q <=1- 1 ) -> 1 : (p'= p-1) & (q'= q+1);"},
    {"inhibitor arc", "[q < 1] : [q + 1]", "\tt :   [ q < 1 ]  : [q + 1] :  1 ;",
     "[ t] (q <1 ) & (q <=1- 1 ) -> 1 : (q'= q+1);"},
    {"read arc only", "[p >= 1] & [q < 1] :", "\tt :  [p >= 1] &  [ q < 1 ]  :  :  1 ;",
     "[ t] (p >= 1 ) & (q <1 ) -> 1 : true;"},
    {"reset arc", "[q < 1] : [p = 0] & [q + 1]", "\tt :   [ q < 1 ]  : [p = 0] & [q + 1] :  1 ;",
     "[ t] (q <1 ) & (q <=1- 1 ) -> 1 : (p'=0) & (q'= q+1);"},
    {"no arcs", ":", "\tt :   :  :  1 ;", "[ t] true -> 1 : true;"},
};

TEST(Exports, TransitionLinesFollowTheArcs) {
  for (const ArcCase& c : kArcs) {
    SCOPED_TRACE(c.what);
    ChainKit kit(oneTransition(c.arcs));
    const std::string andl = exported(kit, false);
    EXPECT_EQ(lineOf(andl, "\tt :"), c.andl) << andl;
    EXPECT_TRUE(andl.ends_with(" ;\n }")) << "a line end begins with a blank, the net ends without one";
    ChainKit again(oneTransition(c.arcs));
    const std::string prism = exported(again, true);
    EXPECT_EQ(lineOf(prism, "[ t]"), c.prism) << prism;
    // A line end after the last line: a tool that appends (a rewards block)
    // starts on a line of its own.
    EXPECT_TRUE(prism.ends_with(";\nendmodule\n")) << prism;
  }
}

TEST(Exports, AndlReadsBackAsTheSameNet) {
  // Read back through the net reader, the export's net gives the export
  // again.
  for (const ArcCase& c : kArcs) {
    SCOPED_TRACE(c.what);
    ChainKit kit(oneTransition(c.arcs));
    const std::string first = exported(kit, false);
    ChainKit back(first);
    EXPECT_EQ(exported(back, false), first);
  }
}

}  // namespace

namespace {

// The stochastic fixtures of the command-line cases, exported and read
// back: the same reachable states, and in every state the same enabled
// transitions with the same rates.
TEST(Exports, AndlOfTheFixturesKeepsStatesAndRates) {
  const char* source = std::getenv("KELVOR_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  for (const char* name : {"two_places", "counter", "test_arcs", "reset", "mm1k"}) {
    SCOPED_TRACE(name);
    ChainKit original(readFile(std::string(source) + "/tests/e2e/fixtures/" + name + ".andl"));
    ChainKit back(exported(original, false));
    const States states = original.qualitative();
    ASSERT_EQ(back.qualitative(), states);
    auto a = original.model();
    auto b = back.model();
    ASSERT_EQ(original.trans().size(), back.trans().size());
    for (const Marking& m : states) {
      for (size_t t = 0; t < original.trans().size(); ++t) {
        const auto* ta = original.trans()[t];
        const auto* tb = back.trans()[t];
        ASSERT_EQ(ta->getName(), tb->getName());
        ASSERT_EQ(original.enabled(ta, m), back.enabled(tb, m));
        if (!original.enabled(ta, m)) continue;
        EXPECT_DOUBLE_EQ(ChainKit::rate(*a, a->getTrOrder().getIdx(ta), m),
                         ChainKit::rate(*b, b->getTrOrder().getIdx(tb), m))
            << ta->getName();
      }
    }
  }
}

}  // namespace
