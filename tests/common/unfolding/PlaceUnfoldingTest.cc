// Coloured places unfolded into one plain place per colour, each with its
// share of the marking.
#include <gtest/gtest.h>

#include <string>

#include "ColouredNets.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/exc/LogIt.h"

namespace {

using kelvor::test::ColouredNet;

// Text in front of the nets of all tests but one; each test appends its own places section. B
// holds 0..4 and B3 the part of it below 3, so 4 is a colour of B but none of B3. A colour of a
// product such as P gives a name with its parts joined by underscores: (2, green) of place p
// becomes p_2_green.
const char* const declarations =
    "constants: int N = 2;\n"
    "colorsets: C = {1..3}; B = {0..4}; B3 = B[x < 3]; enum Col = {red, green}; P = PROD(C, Col); D = {dot};\n"
    "  string S = {\"a\", \"b\"}; PB = PROD(B3, Col); CC = PROD(C, C);\n"
    "variables: B : x; C : c;\n";

// Each row is a net of its own with one coloured place. In the row with c % 2 + 1 the bindings c=1
// and c=3 both give colour 2 and c=2 gives colour 1, so with weight 2 colour 2 gets 2+2=4 tokens
// and colour 1 gets 2. In the last row colour 3 gets one token from all and loses it again to the
// subtraction, which leaves 0.
TEST(PlaceUnfolding, EveryColourGetsItsShareOfTheMarking) {
  const struct {
    const char* place;
    // One line per plain place, also for colours that get no token. The lines go by name, which is
    // why green stands before red although Col declares red first.
    const char* places;
  } cases[] = {
      {"C p = 2`1 ++ 3`3;", "p_1=2\np_2=0\np_3=3\n"},
      {"C p = 1 ++ 3;", "p_1=1\np_2=0\np_3=1\n"},
      {"C p = 2`all;", "p_1=2\np_2=2\np_3=2\n"},
      {"Col p = 1`green;", "p_green=1\np_red=0\n"},
      {"P p = 1`(2, green);", "p_1_green=0\np_1_red=0\np_2_green=1\np_2_red=0\np_3_green=0\np_3_red=0\n"},
      {"D p = 3`dot;", "p_dot=3\n"},
      {"S p = 1`\"b\";", "p_a=0\np_b=1\n"},
      // The constraint keeps 3 and 4 out; the term reaches 0 and 1 only.
      {"B3 p = [x < 2] 1`x;", "p_0=1\np_1=1\np_2=0\n"},
      // Its variable decides membership, not how often a term counts.
      {"B3 p = 2`1;", "p_0=0\np_1=2\np_2=0\n"},
      {"PB p = 1`(0, red);", "p_0_green=0\np_0_red=1\np_1_green=0\np_1_red=0\np_2_green=0\np_2_red=0\n"},
      // Successors of 0 and 1; colour 0 is one no term reaches.
      {"B p = [x < 2] 1`(+x);", "p_0=0\np_1=1\np_2=1\np_3=0\np_4=0\n"},
      // Multisets add up, over terms and over the bindings of a term.
      {"C p = 1`1 ++ 1`1;", "p_1=2\np_2=0\np_3=0\n"},
      {"C p = all -- 1`2;", "p_1=1\np_2=0\np_3=1\n"},
      {"C p = 2`(c % 2 + 1);", "p_1=2\np_2=4\np_3=0\n"},
      // A constant stays a name, and a sum with it a text.
      {"C p = N`1;", "p_1=N\np_2=0\np_3=0\n"},
      {"C p = N`1 ++ 1`1 ++ all -- 1`3;", "p_1=((N)+(1))+(1)\np_2=1\np_3=0\n"},
  };
  for (const auto& c : cases) {
    ColouredNet n(std::string(declarations).append("places: ").append(c.place));
    (*n.unfold)(false, false);
    EXPECT_EQ(n.places(), c.places) << c.place;
    for (const auto& [name, p] : n.unfold->places) EXPECT_EQ(p.place->prefix_, 1U) << name;
    // No arc touches them.
    EXPECT_TRUE(n.unfold->result()->places_.empty()) << c.place;
  }
}

TEST(PlaceUnfolding, PlainPlacesKeepKindFixedFlagAndNameLength) {
  ColouredNet n(std::string(declarations) + "places: continuous: C queue {fix} = N`2;");
  // A null place yields 0 and adds nothing: the list of places below holds the three of queue
  // alone.
  EXPECT_EQ(n.unfold->unfoldPlace(nullptr, false), 0);
  (*n.unfold)(true, false);
  // This run passes true as its first argument and expects the value 2 for N`2, where the runs
  // with false above expect the name N.
  EXPECT_EQ(n.places(), "queue_1=0\nqueue_2=2\nqueue_3=0\n");
  for (const auto& [name, p] : n.unfold->places) {
    EXPECT_EQ(p.place->type_, vesk::andl::PlType::continuous) << name;
    EXPECT_TRUE(p.place->fixed_) << name;
    // The length of the coloured place's name at the front of the plain one: queue_1 starts with
    // the five letters of queue, as p_1 in the test above starts with one.
    EXPECT_EQ(p.place->prefix_, 5U) << name;
    EXPECT_TRUE(p.place->colorset_.empty()) << name;
    // The net has no transitions, so nothing counts as an arc of these places.
    EXPECT_EQ(p.arcCount, 0) << name;
  }
  // The plain places carry no colour set any more; the link from the coloured name to its set is
  // kept here.
  EXPECT_EQ(n.unfold->placeColorsets.at("queue"), "C");
}

// A marking may fail for single bindings: in 2`(c+1) the bindings c=1 and c=2 give colours of C,
// but c=3 gives 4, which is outside 1..3. The last row shows that names clash even where the
// marking is 0, since each colour gets a place whatever its tokens: (1,1) of p and 1 of p_1 both
// give p_1_1.
TEST(PlaceUnfolding, MarkingsThatDoNotFitTheirPlaceFail) {
  const struct {
    const char* places;
    std::string message;
  } cases[] = {
      {"D p = 1;", "miss matching type in marking expression: p --> 1"},
      {"C p = 5;", "miss matching type in marking expression: p --> 5"},
      {"C p = 1`(1,red);", "miss matching type in marking expression: p --> 1`(1,red)"},
      {"B3 p = 1`4;", "miss matching type in marking expression: p --> 1`4"},
      {"C p = 2`(c+1);", "miss matching type in marking expression: p --> 2`(c+1)"},
      {"C p = 1`1--2`1;", "negative marking in marking expression: p --> 1`1--2`1 gives colour 1 the marking -1"},
      {"CC p = 0`all; C p_1 = 1`2;",
       "unfolded place name p_1_1 is given by colour (1,1) of place p and by colour 1 of place p_1"},
  };
  for (const auto& c : cases) {
    ColouredNet n(std::string(declarations) + "places: " + c.places);
    try {
      (*n.unfold)(false, false);
      // Reached only when the run ends without an exception, which is a failure for these rows.
      ADD_FAILURE() << c.places;
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), c.message) << c.places;
    }
    // A run that throws must leave no plain net behind, so a caller can tell failure from an empty
    // net.
    EXPECT_EQ(n.unfold->result(), nullptr) << c.places;
  }
}

TEST(PlaceUnfolding, OneColourNamedLikeAnotherFails) {
  // The names of both pairs join to the same text, a_b + c and a + b_c, so a single place is
  // enough to make a clash. These declarations replace the shared ones.
  ColouredNet n(
      "colorsets: string S = {\"a\", \"a_b\", \"b_c\", \"c\"}; Q = PROD(S, S);\n"
      "places: Q p = 1`(\"a_b\", \"c\") ++ 1`(\"a\", \"b_c\");");
  try {
    (*n.unfold)(false, false);
    ADD_FAILURE();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(),
              "unfolded place name p_a_b_c is given by colour (\"a_b\",\"c\") of place p and by colour "
              "(\"a\",\"b_c\") of place p");
  }
}

// Over B = 0..4 the guards x < 3 and x > 1 share colour 2, while x < 2 and x > 1 share none. The
// second row repeats the first at level 2, where the overlap must stay out of the log.
TEST(PlaceUnfolding, OverlappingGuardsAreLoggedAtLevelThree) {
  const struct {
    const char* marking;
    int level;
    bool logged;
  } cases[] = {
      {"[x < 3] 1`x ++ [x > 1] 2`x", 3, true},
      {"[x < 3] 1`x ++ [x > 1] 2`x", 2, false},
      {"[x < 2] 1`x ++ [x > 1] 2`x", 3, false},
  };
  for (const auto& c : cases) {
    ColouredNet n(std::string(declarations) + "places: B p = " + c.marking + ";");
    vesk::aux::loglevel() = c.level;
    // The capture has to start before the run and be fetched before the next round starts another,
    // since googletest allows one capture of a stream at a time.
    testing::internal::CaptureStderr();
    (*n.unfold)(false, false);
    const std::string log = testing::internal::GetCapturedStderr();
    // The level is shared by the whole process, so it goes back to 0 for the tests that follow.
    vesk::aux::loglevel() = 0;
    EXPECT_EQ(log.find("throw exception, non disjoint guards") != std::string::npos, c.logged) << c.marking;
  }
  // The shared colour gets the tokens of both terms.
  ColouredNet n(std::string(declarations) + "places: B p = [x < 3] 1`x ++ [x > 1] 2`x;");
  (*n.unfold)(false, false);
  // Despite the logged text the run goes on and adds up: colour 2 gets 1 from the first term and 2
  // from the second.
  EXPECT_EQ(n.places(), "p_0=1\np_1=1\np_2=3\np_3=2\np_4=2\n");
}

TEST(PlaceUnfolding, AnInterruptionStopsTheEnumeration) {
  ColouredNet n(std::string(declarations) + "places: B p = 1`all;");
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW((*n.unfold)(false, false), vesk::exc::InterruptExc);
  // The flag is global; left set, it would interrupt later tests in the same process. EXPECT_THROW
  // does not end the test, so this line is reached even when the expectation fails.
  PROG_WAS_INTERRUPTED = false;
}

}  // namespace
