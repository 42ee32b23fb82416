/*
 * Exercises Idd::abstract, which keeps the markings of a set for which a comparison of two
 * functions holds. The functions come parsed, or as evaluators with their arguments and the names
 * they read. Diagrams are canonical, so within one session equal sets have equal roots, and many
 * checks compare just those; others compare with enumerated markings, plain loops or binomial
 * sums. Idd::init has to run before the first diagram is made, and Idd::done after the last one is
 * gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "IddTestSupport.h"
#include "common/ds/IntSet.h"
#include "common/ds/StringSet.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/eval/ColExprEvaluator.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/Abstract.h"
#include "common/idd/StateNr.h"

namespace {

using kelvor::test::buildSet;
using kelvor::test::Explicit;
using kelvor::test::explicitOf;
using kelvor::test::Marking;
using kelvor::test::valueSet;
using vesk::idd::Idd;
namespace fn = vesk::functions;

// Gives each test a fresh diagram session over the places p, q and r at levels 0, 1 and 2.
// Diagrams held in a test body are destroyed before TearDown runs, so Idd::done finds none of them
// alive.
class Abstract : public ::testing::Test {
 protected:
  void SetUp() override {
    dict_.setName(0, "p");
    dict_.setName(1, "q");
    dict_.setName(2, "r");
    Idd::init(&dict_, kelvor::test::smallPreset());
  }
  void TearDown() override { Idd::done(); }

  // A function of the places, its variables bound to their levels.
  std::unique_ptr<fn::Function> parse(const std::string& text) {
    std::unique_ptr<fn::Function> f(fn::parseFunctionString(parser_, text));
    // The ids must agree with the names given to the dictionary in SetUp, since an id is used as
    // the level of its place.
    f->setVariableIds({{"p", 0}, {"q", 1}, {"r", 2}}, {});
    return f;
  }

  // The order of the next members matters: the builder refers to the registry and the parser to
  // the builder, so each must be constructed after the one it uses and destroyed before it.
  vesk::dd::BasicDictionary dict_{3};
  fn::FunctionRegistry registry_;
  fn::SIMFunctionBuilder builder_{registry_};
  fn::BisonFunctionParser parser_{builder_};
};

// The set of markings m of box with m[0] in values.
Idd firstIn(const std::vector<uint32_t>& values) {
  // q and r stay 0, so two such sets differ in p alone.
  Explicit e;
  for (uint32_t v : values) e.insert({v, 0, 0});
  return buildSet(e);
}

TEST_F(Abstract, PlaceAgainstConstant) {
  const Idd s = firstIn({0, 1, 2, 3, 4});
  const auto p = parse("p");
  const auto two = parse("2");
  // Both temporary diagrams live until the comparison is done, so the roots compared belong to
  // live diagrams.
  EXPECT_EQ(Idd::abstract<fn::L<double>>(s, p.get(), two.get()).getRoot(), firstIn({0, 1}).getRoot());
  EXPECT_EQ(Idd::abstract<fn::LE<double>>(s, p.get(), two.get()).getRoot(), firstIn({0, 1, 2}).getRoot());
  EXPECT_EQ(Idd::abstract<fn::G<double>>(s, p.get(), two.get()).getRoot(), firstIn({3, 4}).getRoot());
  EXPECT_EQ(Idd::abstract<fn::GE<double>>(s, p.get(), two.get()).getRoot(), firstIn({2, 3, 4}).getRoot());
  EXPECT_EQ(Idd::abstract<fn::EQ<double>>(s, p.get(), two.get()).getRoot(), firstIn({2}).getRoot());
  EXPECT_EQ(Idd::abstract<fn::NE<double>>(s, p.get(), two.get()).getRoot(), firstIn({0, 1, 3, 4}).getRoot());
  // A second call with other functions must not see the first one's results.
  const auto three = parse("3");
  EXPECT_EQ(Idd::abstract<fn::NE<double>>(s, p.get(), three.get()).getRoot(), firstIn({0, 1, 2, 4}).getRoot());
  // Constants: all or nothing; the empty set stays empty.
  const auto one = parse("1");
  EXPECT_EQ(Idd::abstract<fn::L<double>>(s, one.get(), two.get()).getRoot(), s.getRoot());
  EXPECT_TRUE(vesk::idd::empty(Idd::abstract<fn::G<double>>(s, one.get(), two.get())));
  EXPECT_TRUE(vesk::idd::empty(Idd::abstract<fn::LE<double>>(Idd(), p.get(), two.get())));
}

TEST_F(Abstract, ValuesAboveDecideBelow) {
  // p = q on a full square: a q node shared by every p must not be cached.
  Explicit e;
  // All nine pairs of p and q are present, so the part below p is the same for each p and the
  // diagram can share it. What survives there still depends on p: q = 0 under p = 0, but q = 1
  // under p = 1.
  for (uint32_t p = 0; p < 3; ++p)
    for (uint32_t q = 0; q < 3; ++q) e.insert({p, q, 1});
  const auto p = parse("p");
  const auto q = parse("q");
  const Idd eq = Idd::abstract<fn::EQ<double>>(buildSet(e), p.get(), q.get());
  EXPECT_EQ(explicitOf(eq.getRoot(), 3, 4), (Explicit{{0, 0, 1}, {1, 1, 1}, {2, 2, 1}}));
}

// Guard comparisons over colour values: p holds an integer colour, q the
// index of a string colour of {a, b, c}.
TEST_F(Abstract, ColorValuesOfGuards) {
  // Answers what the evaluators ask in init: the position of each variable in the marking, its
  // kind and its colour set. A local type is enough because init accepts any type with these
  // members.
  struct Environment {
    std::map<std::string, uint32_t> variablePositions{{"p", 0}, {"q", 1}};
    vesk::ds::IntSet ps{0, 4};
    vesk::ds::StringSet qs{"a,b,c"};
    bool isIntVariable(const std::string& name) const { return name == "p"; }
    bool isStringVariable(const std::string& name) const { return name == "q"; }
    const vesk::ds::IntSet& getIntVarColorset(const std::string&) const { return ps; }
    const vesk::ds::StringSet& getStringVarColorset(const std::string&) const { return qs; }
  } environment;
  Explicit box;
  for (uint32_t p = 0; p < 5; ++p)
    for (uint32_t q = 0; q < 3; ++q) box.insert({p, q, 0});
  const Idd s = buildSet(box);
  // The expected set: the markings of the box whose p and q satisfy the predicate.
  auto where = [&](const std::function<bool(uint32_t, uint32_t)>& holds) {
    Explicit e;
    for (const Marking& m : box)
      if (holds(m[0], m[1])) e.insert(m);
    return e;
  };
  // cmp is passed only for its type, which picks the comparison; the object itself is never
  // called. The evaluators are built on pointers to f1 and f2, so those must stay alive until
  // abstract has returned.
  auto kept = [&](auto cmp, const std::string& left, const std::string& right) {
    const auto f1 = parse(left);
    const auto f2 = parse(right);
    fn::ColExprEvaluator e1(&dynamic_cast<const fn::SimulatorFunction&>(*f1));
    fn::ColExprEvaluator e2(&dynamic_cast<const fn::SimulatorFunction&>(*f2));
    // init must come before the evaluation, as it ties the names in the expression to positions
    // and colour sets.
    e1.init(environment);
    e2.init(environment);
    fn::VectorBasedFunctionArgument a1;
    fn::VectorBasedFunctionArgument a2;
    // Holds the variables of both sides together, so that abstract knows every place whose value
    // matters to either function.
    std::set<std::string> names;
    f1->getVariables(names);
    f2->getVariables(names);
    return explicitOf(Idd::abstract<decltype(cmp)>(s, e1, a1, e2, a2, names).getRoot(), 3, 5);
  };
  using V = fn::ColorValue;
  EXPECT_EQ(kept(fn::L<V>{}, "p", "2"), where([](uint32_t p, uint32_t) { return p < 2; }));
  // q stores an index while the guard names the colour, so "b" has to match index 1.
  EXPECT_EQ(kept(fn::EQ<V>{}, "q", "\"b\""), where([](uint32_t, uint32_t q) { return q == 1; }));
  // The successor wraps round: from 4, the top colour of p, it goes to 0.
  EXPECT_EQ(kept(fn::EQ<V>{}, "SUCC(p)", "0"), where([](uint32_t p, uint32_t) { return p == 4; }));
  // The strings are aa, bb and cc for q = 0, 1 and 2; the first two are not above "bb".
  EXPECT_EQ(kept(fn::LE<V>{}, "CONCAT(q, q)", "\"bb\""), where([](uint32_t, uint32_t q) { return q <= 1; }));
  // At p = 1 both sides are 2, and from p = 2 on the product is larger. Sums and products are not
  // wrapped to the five colours: at p = 3, 6 would become 1 and the guard would hold.
  EXPECT_EQ(kept(fn::GE<V>{}, "p + 1", "p * 2"), where([](uint32_t p, uint32_t) { return p <= 1; }));
  // A string is above every int and equal to none.
  EXPECT_EQ(kept(fn::G<V>{}, "q", "p"), box);
  EXPECT_EQ(kept(fn::NE<V>{}, "q", "p"), box);
  EXPECT_TRUE(kept(fn::EQ<V>{}, "q", "p").empty());
}

TEST_F(Abstract, UnboundedReadVariableThrows) {
  const auto p = parse("p");
  const auto two = parse("2");
  try {
    // p > 1 has no upper end, so the values of p cannot be gone through and abstract has to
    // refuse.
    Idd::abstract<fn::L<double>>(Idd(Idd::GREATER, 0, 1), p.get(), two.get());
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_NE(std::string(e.what()).find("unbounded place met in abstract\n"), std::string::npos);
  }
  EXPECT_THROW(Idd::abstract<fn::L<double>>(Idd(Idd::ALL), p.get(), two.get()), vesk::exc::Exc);
  // A function of a name that is no variable: the dictionary refuses it.
  std::unique_ptr<fn::Function> nobody(fn::parseFunctionString(parser_, "s"));
  EXPECT_THROW(Idd::abstract<fn::L<double>>(firstIn({1}), nobody.get(), two.get()), vesk::exc::Exc);
}

// Random sets and comparisons, against evaluating every marking. Sums,
// differences and multiples take the partial-sum walk, products and maxima
// the general one; both must give the same canonical diagrams.
TEST_F(Abstract, RandomisedAgainstExplicitEvaluation) {
  // A fixed seed makes the engine repeat its sequence, so a failing round comes back on the next
  // run.
  std::mt19937 rng(99);
  auto pick = [&](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
  using Value = std::function<int(const Marking&)>;
  // Holds each function twice, as text for the parser and as C++ code for the expected value. The
  // two must be changed together.
  struct Pair {
    const char* f1;
    const char* f2;
    Value v1;
    Value v2;
  };
  // Token counts are unsigned; the cast to int lets differences such as 3 * p - 2 * q go below
  // zero instead of wrapping.
  auto p = [](const Marking& m) { return int(m[0]); };
  auto q = [](const Marking& m) { return int(m[1]); };
  auto r = [](const Marking& m) { return int(m[2]); };
  const Pair pairs[] = {
      {"p + q", "r", [&](const Marking& m) { return p(m) + q(m); }, r},
      {"q + r", "3", [&](const Marking& m) { return q(m) + r(m); }, [](const Marking&) { return 3; }},
      {"p + r", "q + 1", [&](const Marking& m) { return p(m) + r(m); }, [&](const Marking& m) { return q(m) + 1; }},
      {"q", "2", q, [](const Marking&) { return 2; }},
      {"3 * p - 2 * q", "r - 4", [&](const Marking& m) { return 3 * p(m) - 2 * q(m); },
       [&](const Marking& m) { return r(m) - 4; }},
      {"-(p + r)", "-q * 2", [&](const Marking& m) { return -(p(m) + r(m)); },
       [&](const Marking& m) { return -2 * q(m); }},
      {"p + q - p", "r", q, r},  // p drops out
      {"p * q", "r + 1", [&](const Marking& m) { return p(m) * q(m); }, [&](const Marking& m) { return r(m) + 1; }},
      {"max(p, r)", "q + 1", [&](const Marking& m) { return std::max(p(m), r(m)); },
       [&](const Marking& m) { return q(m) + 1; }},
  };
  constexpr uint32_t kPairs = sizeof pairs / sizeof pairs[0];
  // round % kPairs goes through the pairs in turn, so each of them gets ten random sets.
  for (uint32_t round = 0; round < 10 * kPairs; ++round) {
    Explicit e;
    // n may be 0, which brings in the empty set, and repeated markings merge, so e can hold fewer
    // than n.
    const uint32_t n = pick(0, 40);
    for (uint32_t i = 0; i < n; ++i) e.insert({pick(0, 9), pick(0, 3), pick(0, 4)});
    const Idd s = buildSet(e);
    const Pair& pr = pairs[round % kPairs];
    const auto f1 = parse(pr.f1);
    const auto f2 = parse(pr.f2);
    // Builds the wanted set by testing every marking of e with the C++ versions of both functions,
    // then compares it with the diagram in two ways.
    auto expect = [&](const Idd& got, auto holds, const char* kind) {
      Explicit want;
      for (const Marking& m : e) {
        if (holds(pr.v1(m), pr.v2(m))) want.insert(m);
      }
      EXPECT_EQ(explicitOf(got.getRoot(), 3, 10), want) << pr.f1 << " " << kind << " " << pr.f2 << " round " << round;
      // The same markings are not enough: the root must equal that of a diagram built directly
      // from the wanted set, so a result that is correct but not canonical fails here.
      EXPECT_EQ(got.getRoot(), buildSet(want).getRoot()) << round;
    };
    expect(Idd::abstract<fn::L<double>>(s, f1.get(), f2.get()), std::less<int>(), "<");
    expect(Idd::abstract<fn::LE<double>>(s, f1.get(), f2.get()), std::less_equal<int>(), "<=");
    expect(Idd::abstract<fn::G<double>>(s, f1.get(), f2.get()), std::greater<int>(), ">");
    expect(Idd::abstract<fn::GE<double>>(s, f1.get(), f2.get()), std::greater_equal<int>(), ">=");
    expect(Idd::abstract<fn::EQ<double>>(s, f1.get(), f2.get()), std::equal_to<int>(), "=");
    expect(Idd::abstract<fn::NE<double>>(s, f1.get(), f2.get()), std::not_equal_to<int>(), "!=");
  }
}

// Functions off the linear walk compare their values, not the values cut to
// integers: x*x < 2.5 holds at 0 and 1, x*x >= 1.5 does not hold at 1.
TEST_F(Abstract, FractionalValuesAreNotTruncated) {
  using Value = std::function<double(const Marking&)>;
  struct Case {
    const char* f1;
    const char* f2;
    Value v1;
    Value v2;
  };
  auto p = [](const Marking& m) { return double(m[0]); };
  auto q = [](const Marking& m) { return double(m[1]); };
  // Wraps a number as a function of the marking; c is copied into the inner lambda, which outlives
  // this call.
  auto constant = [](double c) { return [c](const Marking&) { return c; }; };
  // Values cut to integers would show: p * p >= 1.5 would become >= 1 and wrongly keep p = 1, and
  // -2.5 cut to -2 would equal -(p * q) at p = 2, q = 1. Halves and small integers are exact in a
  // double, so = and != need no tolerance.
  const Case cases[] = {
      {"p * p", "2.5", [&](const Marking& m) { return p(m) * p(m); }, constant(2.5)},
      {"p * p", "1.5", [&](const Marking& m) { return p(m) * p(m); }, constant(1.5)},
      {"p * q", "0.5", [&](const Marking& m) { return p(m) * q(m); }, constant(0.5)},
      {"p * q", "q * 1.5", [&](const Marking& m) { return p(m) * q(m); }, [&](const Marking& m) { return 1.5 * q(m); }},
      {"-2.5", "-(p * q)", constant(-2.5), [&](const Marking& m) { return -p(m) * q(m); }},
      // Integral functions keep their exact integer comparison.
      {"p * q", "q + 2", [&](const Marking& m) { return p(m) * q(m); }, [&](const Marking& m) { return q(m) + 2; }},
  };
  // All 20 pairs of p below 5 and q below 4 are present, so both p * q = 0 and products between
  // the limits occur.
  Explicit e;
  for (uint32_t a = 0; a < 5; ++a)
    for (uint32_t b = 0; b < 4; ++b) e.insert({a, b, 0});
  const Idd s = buildSet(e);
  for (const Case& c : cases) {
    const auto f1 = parse(c.f1);
    const auto f2 = parse(c.f2);
    auto expect = [&](const Idd& got, auto holds, const char* kind) {
      Explicit want;
      for (const Marking& m : e) {
        if (holds(c.v1(m), c.v2(m))) want.insert(m);
      }
      EXPECT_EQ(explicitOf(got.getRoot(), 3, 10), want) << c.f1 << " " << kind << " " << c.f2;
    };
    expect(Idd::abstract<fn::L<double>>(s, f1.get(), f2.get()), std::less<double>(), "<");
    expect(Idd::abstract<fn::LE<double>>(s, f1.get(), f2.get()), std::less_equal<double>(), "<=");
    expect(Idd::abstract<fn::G<double>>(s, f1.get(), f2.get()), std::greater<double>(), ">");
    expect(Idd::abstract<fn::GE<double>>(s, f1.get(), f2.get()), std::greater_equal<double>(), ">=");
    expect(Idd::abstract<fn::EQ<double>>(s, f1.get(), f2.get()), std::equal_to<double>(), "=");
    expect(Idd::abstract<fn::NE<double>>(s, f1.get(), f2.get()), std::not_equal_to<double>(), "!=");
  }
}

// Wide intervals: the values of one interval are split into runs of one
// outcome, never walked one by one into a wrong bound.
TEST_F(Abstract, WideIntervalsCountedInClosedForm) {
  constexpr int64_t kTop = 3000;
  // p and q each run from 0 to 3000 and r is fixed at 0, which makes 3001 * 3001 = 9006001
  // markings in a very small diagram.
  const Idd box = vesk::idd::intsec(Idd(Idd::LESS_EQUAL, 0, kTop),
                                    vesk::idd::intsec(Idd(Idd::LESS_EQUAL, 1, kTop), Idd(Idd::EQUAL, 2, 0)));
  struct Case {
    const char* f1;
    const char* f2;
    std::function<bool(int64_t, int64_t)> holds;
  };
  const Case cases[] = {
      {"3 * p - 2 * q", "7", [](int64_t p, int64_t q) { return 3 * p - 2 * q <= 7; }},
      {"p + q", "2999", [](int64_t p, int64_t q) { return p + q <= 2999; }},
      {"2 * p", "q", [](int64_t p, int64_t q) { return 2 * p <= q; }},
      {"p - 5 * q", "-1000", [](int64_t p, int64_t q) { return p - 5 * q <= -1000; }},
  };
  for (const Case& c : cases) {
    // Counts pair by pair in signed 64-bit numbers, as p - 5 * q goes down to -15000. For p + q <=
    // 2999 the loops find 3000 + 2999 + ... + 1 = 4501500 pairs.
    uint64_t want = 0;
    for (int64_t p = 0; p <= kTop; ++p)
      for (int64_t q = 0; q <= kTop; ++q) want += c.holds(p, q) ? 1 : 0;
    const auto f1 = parse(c.f1);
    const auto f2 = parse(c.f2);
    const Idd r = Idd::abstract<fn::LE<double>>(box, f1.get(), f2.get());
    // Comparing decimal text keeps the count exact, where a floating-point number could hide a
    // small difference.
    EXPECT_EQ(getStateNr(r).toString(false), std::to_string(want)) << c.f1 << " <= " << c.f2;
    // The complement must make up the box.
    const Idd g = Idd::abstract<fn::G<double>>(box, f1.get(), f2.get());
    // No marking may be in both parts and, by the next check, none may be missing. A value lost or
    // taken twice at the edge of a run shows up here.
    EXPECT_TRUE(vesk::idd::empty(vesk::idd::intsec(r, g))) << c.f1;
    EXPECT_EQ(vesk::idd::unio(r, g).getRoot(), box.getRoot()) << c.f1;
  }
}

// A sum over many places: the markings of a 0/1 box of 60 places with at
// most 20 tokens, which enumerating assignments could never reach.
TEST(AbstractWide, SumOfManyPlacesInClosedForm) {
  constexpr uint32_t kPlaces = 60;
  vesk::dd::BasicDictionary dict(kPlaces);
  std::string sum;
  for (uint32_t v = 0; v < kPlaces; ++v) {
    dict.setName(v, "p" + std::to_string(v));
    // Builds "p0 + p1 + ... + p59" from the dictionary's own names.
    sum += (v == 0 ? "" : " + ") + dict.getName(v);
  }
  // This test has no fixture, so it opens the session itself. The block that follows ends the life
  // of its diagrams before Idd::done is called.
  Idd::init(&dict, kelvor::test::smallPreset(200000));
  {
    // Starts from all markings and limits one place after another to 0 or 1. That leaves 2^60
    // markings in a diagram whose size grows with the places, not with the markings.
    Idd box(Idd::ALL);
    for (uint32_t v = 0; v < kPlaces; ++v) box = vesk::idd::intsec(box, Idd(Idd::LESS_EQUAL, v, 1));
    fn::FunctionRegistry registry;
    fn::SIMFunctionBuilder builder(registry);
    fn::BisonFunctionParser parser(builder);
    // The functions are not bound to ids here; abstract finds the places by looking their names up
    // in the dictionary.
    std::unique_ptr<fn::Function> f(fn::parseFunctionString(parser, sum));
    std::unique_ptr<fn::Function> twenty(fn::parseFunctionString(parser, "20"));
    // In a 0/1 box a marking with i tokens is a choice of i places out of 60, so the wanted number
    // is the sum of C(60, i) for i from 0 to 20.
    uint64_t want = 0;
    uint64_t binom = 1;  // C(60, i)
    for (uint64_t i = 0; i <= 20; ++i) {
      want += binom;
      // Steps from C(60, i) to C(60, i + 1). Multiplying before dividing keeps the division exact:
      // 60 * 59 / 2 = 1770. The products stay below 2^64 for the i used here.
      binom = binom * (kPlaces - i) / (i + 1);
    }
    EXPECT_EQ(getStateNr(Idd::abstract<fn::LE<double>>(box, f.get(), twenty.get())).toString(false),
              std::to_string(want));
    // Exactly 20: C(60, 20).
    EXPECT_EQ(getStateNr(Idd::abstract<fn::EQ<double>>(box, f.get(), twenty.get())).toString(false),
              "4191844505805495");
  }
  // Must stay outside the block above, so that box and the results are destroyed first.
  Idd::done();
}

// The walk over other evaluators, arguments and comparisons: here the
// token count of one place modulo 3 against a fixed residue.
struct Residues {
  // Indexed by variable id and grown on demand; ids skipped on the way read as 0.
  std::vector<unsigned> values;
  void add(unsigned value, unsigned id) {
    if (id >= values.size()) values.resize(id + 1, 0);
    values[id] = value;
  }
  // add replaces the old value rather than summing, so set can simply forward to it.
  void set(unsigned value, unsigned id) { add(value, id); }
};
struct ResidueOf {
  int place;  // -1: the constant 1
  // The vector is read without a check, so the place needs an entry in a before the evaluator is
  // called.
  int operator()(const Residues& a) const { return place < 0 ? 1 : int(a.values[place] % 3); }
};
// The comparison is handed over as a type with a static op, so no object of it is needed.
struct SameResidue {
  static bool op(int a, int b) { return a == b; }
};

TEST_F(Abstract, GenericOverEvaluatorsAndComparisons) {
  const Idd s = firstIn({0, 1, 2, 3, 4, 5});
  ResidueOf ev1{0};
  ResidueOf ev2{-1};
  Residues a1;
  Residues a2;
  // The last argument names the one place the evaluators read. Of 0 to 5, only 1 and 4 leave the
  // remainder 1 that ev2 returns.
  const Idd r = Idd::abstract<SameResidue>(s, ev1, a1, ev2, a2, {"p"});
  EXPECT_EQ(r.getRoot(), firstIn({1, 4}).getRoot());
  EXPECT_EQ(a1.values.size(), 4u);  // sized to the variables plus one
}

}  // namespace
