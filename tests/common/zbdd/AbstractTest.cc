/*
 * Checks Zbdd::abstract, which keeps those markings of a set for which a comparison between two
 * functions of the places holds. Sets are built from bit masks, filtered through the diagram, and
 * compared with the same filter applied to each marking in turn. With 60 places that is out of
 * reach, so there the number of markings kept is compared with binomial sums. The library has
 * global state: Zbdd::init comes before the first set, and Zbdd::done after the last one is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "ZbddTestSupport.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/zbdd/Abstract.h"
#include "common/zbdd/Queries.h"

namespace {

using kelvor::test::Markings;
using kelvor::test::markingsOf;
using kelvor::test::setOf;
using vesk::zbdd::Zbdd;
namespace fn = vesk::functions;

class ZbddAbstract : public testing::Test {
 protected:
  // init gets a pointer to the dictionary in names_, which lives from before SetUp until after
  // TearDown. Sets local to a test body are destroyed before TearDown calls done.
  void SetUp() override { Zbdd::init(&names_.dict, kelvor::test::smallZbddPreset()); }
  void TearDown() override { Zbdd::done(); }

  // A function whose place pv reads position v of its argument.
  std::unique_ptr<fn::Function> parse(const std::string& text) {
    // The caller owns the function. All four places get an id, used in the text or not, and the id
    // equals the bit position in a marking, which is what lets bit() and the diagram speak of the
    // same place.
    std::unique_ptr<fn::Function> f(fn::parseFunctionString(parser_, text));
    std::map<std::string, unsigned> ids;
    for (uint32_t v = 0; v < kVars; ++v) ids["p" + std::to_string(v)] = v;
    f->setVariableIds(ids, fn::convertOptions{});
    return f;
  }

  static constexpr uint32_t kVars = 4;
  // The order of these members matters: the builder is constructed from the registry and the
  // parser from the builder, so each must be declared after the one it refers to.
  kelvor::test::NamedDict names_{kVars};
  fn::FunctionRegistry registry_;
  fn::SIMFunctionBuilder builder_{registry_};
  fn::BisonFunctionParser parser_{builder_};
};

// The value of a function on the marking m (bit v: place pv marked).
using Value = std::function<int(uint32_t)>;

// For m = 0b10, place p1 reads 1 and p0 reads 0.
int bit(uint32_t m, uint32_t v) { return static_cast<int>((m >> v) & 1u); }

// The reference result: evaluates both functions on every marking of s and keeps those where the
// comparison holds. It takes the same comparison type as abstract, so the two calls in a check
// differ only in how the set is walked.
template <class Cmp>
Markings byHand(const Markings& s, const Value& f, const Value& g) {
  Markings out;
  for (uint32_t m : s) {
    if (Cmp::op(static_cast<double>(f(m)), static_cast<double>(g(m)))) out.insert(m);
  }
  return out;
}

// A variable that a path jumps over is 0, whatever an earlier path set it
// to: with S = {{p1}, {p0}}, p0 + p1 >= 2 holds nowhere.
TEST_F(ZbddAbstract, JumpedOverVariablesReadZero) {
  // Each marking of s has the sum 1. Were p1 still 1 from one path while the other is read, the
  // sum would come out as 2 and the marking would wrongly pass.
  const auto sum = parse("p0 + p1");
  const auto two = parse("2");
  const auto one = parse("1");
  const Zbdd s = setOf({0b10, 0b01});
  EXPECT_TRUE(vesk::zbdd::empty(Zbdd::abstract<fn::GE<double>>(s, sum.get(), two.get())));
  const Zbdd all4 = setOf({0b00, 0b01, 0b10, 0b11});
  EXPECT_EQ(markingsOf(Zbdd::abstract<fn::GE<double>>(all4, sum.get(), one.get())), Markings({0b01, 0b10, 0b11}));
}

// Sums and differences take the partial-sum walk, products and maxima the
// general one.
TEST_F(ZbddAbstract, MatchBruteForceForEveryComparison) {
  // The fixed seed makes every run use the same sets, so a failure can be repeated.
  std::mt19937 rng(13);
  struct Case {
    const char* text;
    Value value;
  };
  // The text and the lambda of a case must describe the same function. The fifth also goes below
  // zero: with only p1 and p3 marked it is 0 - 1 - 1 + 1 = -1.
  const Case functions[] = {
      {"p0", [](uint32_t m) { return bit(m, 0); }},
      {"p1 + p3", [](uint32_t m) { return bit(m, 1) + bit(m, 3); }},
      {"p0 + p1 + p2 + p3", [](uint32_t m) { return __builtin_popcount(m); }},
      {"p2", [](uint32_t m) { return bit(m, 2); }},
      {"2 * p0 - p1 - p3 + 1", [](uint32_t m) { return 2 * bit(m, 0) - bit(m, 1) - bit(m, 3) + 1; }},
      {"p0 * p2 + p1", [](uint32_t m) { return bit(m, 0) * bit(m, 2) + bit(m, 1); }},
      {"max(p1, p3) + p2", [](uint32_t m) { return std::max(bit(m, 1), bit(m, 3)) + bit(m, 2); }},
  };
  constexpr int kFunctions = sizeof functions / sizeof functions[0];
  for (int round = 0; round < 10 * kFunctions; ++round) {
    const Markings ms = kelvor::test::randomMarkings(rng, kVars);
    const Zbdd s = setOf(ms);
    const Case& fc = functions[round % kFunctions];
    const auto f = parse(fc.text);
    // The 7 functions and 3 constants have no common factor, so 21 rounds meet every pair once and
    // the 70 rounds meet each at least three times.
    const int c = round % 3;
    const auto k = parse(std::to_string(c));
    const Value kv = [c](uint32_t) { return c; };
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::GE<double>>(s, f.get(), k.get())),
              byHand<fn::GE<double>>(ms, fc.value, kv));
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::G<double>>(s, f.get(), k.get())), byHand<fn::G<double>>(ms, fc.value, kv));
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::LE<double>>(s, f.get(), k.get())),
              byHand<fn::LE<double>>(ms, fc.value, kv));
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::L<double>>(s, f.get(), k.get())), byHand<fn::L<double>>(ms, fc.value, kv));
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::EQ<double>>(s, f.get(), k.get())),
              byHand<fn::EQ<double>>(ms, fc.value, kv));
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::NE<double>>(s, f.get(), k.get())),
              byHand<fn::NE<double>>(ms, fc.value, kv));
    // Swapped operands: the constant on the left.
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::L<double>>(s, k.get(), f.get())), byHand<fn::G<double>>(ms, fc.value, kv));
    // Two functions of places against each other.
    const Case& gc = functions[(round + 1) % kFunctions];
    // The partner is the next function in the list, wrapping round: in round 6 the last one is
    // compared with p0. This also mixes functions of both walks.
    const auto g = parse(gc.text);
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::LE<double>>(s, f.get(), g.get())),
              byHand<fn::LE<double>>(ms, fc.value, gc.value))
        << fc.text << " <= " << gc.text;
  }
}

// Functions off the linear walk compare their values, not the values cut to
// integers: p0 * p1 < 0.5 holds only where the product is 0, and
// 1.5 * p2 > p0 * p3 + 1 only where p2 is marked and the product is 0.
TEST_F(ZbddAbstract, FractionalValuesAreNotTruncated) {
  using DValue = std::function<double(uint32_t)>;
  // Both sides carry their own double-valued reference, since either may be fractional.
  struct Case {
    const char* f1;
    const char* f2;
    DValue v1;
    DValue v2;
  };
  auto constant = [](double c) { return [c](uint32_t) { return c; }; };
  // The negative case catches cutting towards zero: -0.5 would become 0 and equal -(p1 * p2) where
  // the product is 0, while in truth it is smaller there, and greater where both places are
  // marked.
  const Case cases[] = {
      {"p0 * p1", "0.5", [](uint32_t m) { return double(bit(m, 0) * bit(m, 1)); }, constant(0.5)},
      {"p0 * p1", "1.5", [](uint32_t m) { return double(bit(m, 0) * bit(m, 1)); }, constant(1.5)},
      {"1.5 * p2", "p0 * p3 + 1", [](uint32_t m) { return 1.5 * bit(m, 2); },
       [](uint32_t m) { return double(bit(m, 0) * bit(m, 3) + 1); }},
      {"-0.5", "-(p1 * p2)", constant(-0.5), [](uint32_t m) { return -double(bit(m, 1) * bit(m, 2)); }},
  };
  // All 16 markings of the four places, so no assignment is left untested.
  Markings all;
  for (uint32_t m = 0; m < 16; ++m) all.insert(m);
  const Zbdd s = setOf(all);
  for (const Case& c : cases) {
    const auto f1 = parse(c.f1);
    const auto f2 = parse(c.f2);
    // Generic because each standard comparison is a type of its own. Using these keeps the
    // expected sets independent of the fn comparison types under test.
    auto want = [&](auto holds) {
      Markings out;
      for (uint32_t m : all) {
        if (holds(c.v1(m), c.v2(m))) out.insert(m);
      }
      return out;
    };
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::L<double>>(s, f1.get(), f2.get())), want(std::less<double>())) << c.f1;
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::LE<double>>(s, f1.get(), f2.get())), want(std::less_equal<double>()));
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::G<double>>(s, f1.get(), f2.get())), want(std::greater<double>()));
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::GE<double>>(s, f1.get(), f2.get())), want(std::greater_equal<double>()));
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::EQ<double>>(s, f1.get(), f2.get())), want(std::equal_to<double>()));
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::NE<double>>(s, f1.get(), f2.get())), want(std::not_equal_to<double>()));
  }
}

TEST_F(ZbddAbstract, ConstantsEmptySetAndUnknownNames) {
  const Zbdd s = setOf({0b0000, 0b0101, 0b1110});
  // Two separate objects with the same value, so equality has to come from comparing values.
  const auto three = parse("3");
  const auto three2 = parse("3");
  const auto four = parse("4");
  // Where a comparison of constants holds, the set comes back with the very same root; where it
  // does not, the result is empty.
  EXPECT_EQ(Zbdd::abstract<fn::EQ<double>>(s, three.get(), three2.get()).getRoot(), s.getRoot());
  EXPECT_EQ(Zbdd::abstract<fn::LE<double>>(s, three.get(), three2.get()).getRoot(), s.getRoot());
  EXPECT_TRUE(vesk::zbdd::empty(Zbdd::abstract<fn::NE<double>>(s, three.get(), three2.get())));
  EXPECT_TRUE(vesk::zbdd::empty(Zbdd::abstract<fn::G<double>>(s, three.get(), four.get())));
  const auto p1 = parse("p1");
  EXPECT_TRUE(vesk::zbdd::empty(Zbdd::abstract<fn::GE<double>>(Zbdd(), p1.get(), three.get())));
  // Parsed without the fixture's parse(), because q is not among the names that get ids there. The
  // comparison must throw instead of reading some value for q.
  const std::unique_ptr<fn::Function> unknown(fn::parseFunctionString(parser_, "q + 1"));
  EXPECT_THROW(Zbdd::abstract<fn::GE<double>>(s, unknown.get(), three.get()), vesk::exc::Exc);
}

// A sum over many places: the markings of 60 places with at most 20 marked,
// which enumerating assignments could never reach.
TEST(ZbddAbstractWide, SumOfManyPlacesInClosedForm) {
  constexpr uint32_t kPlaces = 60;
  kelvor::test::NamedDict names(kPlaces);
  // Builds p0 + p1 and so on up to p59.
  std::string sum;
  for (uint32_t v = 0; v < kPlaces; ++v) sum += (v == 0 ? "p" : " + p") + std::to_string(v);
  Zbdd::init(&names.dict, kelvor::test::smallZbddPreset());
  {
    // The inner block destroys the sets before Zbdd::done below. ALL stands for every subset of
    // the 60 places, 2^60 markings. Unlike in the fixture, the functions get no ids through
    // setVariableIds here.
    const Zbdd all(Zbdd::ALL);
    fn::FunctionRegistry registry;
    fn::SIMFunctionBuilder builder(registry);
    fn::BisonFunctionParser parser(builder);
    std::unique_ptr<fn::Function> f(fn::parseFunctionString(parser, sum));
    std::unique_ptr<fn::Function> twenty(fn::parseFunctionString(parser, "20"));
    EXPECT_EQ(getStateNr(Zbdd::abstract<fn::LE<double>>(all, f.get(), twenty.get())).toString(false),
              "7776048412324714");  // the sum of C(60, i) for i <= 20
    EXPECT_EQ(getStateNr(Zbdd::abstract<fn::EQ<double>>(all, f.get(), twenty.get())).toString(false),
              "4191844505805495");  // C(60, 20)
  }
  Zbdd::done();
}

}  // namespace
