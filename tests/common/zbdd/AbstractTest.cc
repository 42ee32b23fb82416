#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "ZbddTestSupport.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/zbdd/Abstract.h"

namespace {

using kelvor::test::Markings;
using kelvor::test::markingsOf;
using kelvor::test::setOf;
using vesk::zbdd::Zbdd;
namespace fn = vesk::functions;

class ZbddAbstract : public testing::Test {
 protected:
  void SetUp() override { Zbdd::init(&names_.dict, kelvor::test::smallZbddPreset()); }
  void TearDown() override { Zbdd::done(); }

  // A function whose place pv reads position v of its argument.
  std::unique_ptr<fn::Function> parse(const std::string& text) {
    std::unique_ptr<fn::Function> f(fn::parseFunctionString(parser_, text));
    std::map<std::string, unsigned> ids;
    for (uint32_t v = 0; v < kVars; ++v) ids["p" + std::to_string(v)] = v;
    f->setVariableIds(ids, fn::convertOptions{});
    return f;
  }

  static constexpr uint32_t kVars = 4;
  kelvor::test::NamedDict names_{kVars};
  fn::FunctionRegistry registry_;
  fn::SIMFunctionBuilder builder_{registry_};
  fn::BisonFunctionParser parser_{builder_};
};

template <class Cmp>
Markings byHand(const Markings& s, uint32_t sumMask, int c) {
  Markings out;
  for (uint32_t m : s) {
    if (Cmp::op(static_cast<double>(__builtin_popcount(m & sumMask)), static_cast<double>(c))) out.insert(m);
  }
  return out;
}

// A variable that a path jumps over is 0, whatever an earlier path set it
// to: with S = {{p1}, {p0}}, p0 + p1 >= 2 holds nowhere.
TEST_F(ZbddAbstract, JumpedOverVariablesReadZero) {
  const auto sum = parse("p0 + p1");
  const auto two = parse("2");
  const auto one = parse("1");
  const Zbdd s = setOf({0b10, 0b01});
  EXPECT_TRUE(vesk::zbdd::empty(Zbdd::abstract<fn::GE<double>>(s, sum.get(), two.get())));
  const Zbdd all4 = setOf({0b00, 0b01, 0b10, 0b11});
  EXPECT_EQ(markingsOf(Zbdd::abstract<fn::GE<double>>(all4, sum.get(), one.get())), Markings({0b01, 0b10, 0b11}));
}

TEST_F(ZbddAbstract, MatchBruteForceForEveryComparison) {
  std::mt19937 rng(13);
  const std::pair<const char*, uint32_t> sums[] = {{"p0", 0b0001}, {"p1 + p3", 0b1010}, {"p0 + p1 + p2 + p3", 0b1111},
                                                   {"p2", 0b0100}};
  for (int round = 0; round < 40; ++round) {
    const Markings ms = kelvor::test::randomMarkings(rng, kVars);
    const Zbdd s = setOf(ms);
    const auto& [text, mask] = sums[round % 4];
    const auto f = parse(text);
    const int c = round % 3;
    const auto k = parse(std::to_string(c));
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::GE<double>>(s, f.get(), k.get())), byHand<fn::GE<double>>(ms, mask, c));
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::G<double>>(s, f.get(), k.get())), byHand<fn::G<double>>(ms, mask, c));
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::LE<double>>(s, f.get(), k.get())), byHand<fn::LE<double>>(ms, mask, c));
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::L<double>>(s, f.get(), k.get())), byHand<fn::L<double>>(ms, mask, c));
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::EQ<double>>(s, f.get(), k.get())), byHand<fn::EQ<double>>(ms, mask, c));
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::NE<double>>(s, f.get(), k.get())), byHand<fn::NE<double>>(ms, mask, c));
    // Swapped operands: the constant on the left.
    EXPECT_EQ(markingsOf(Zbdd::abstract<fn::L<double>>(s, k.get(), f.get())), byHand<fn::G<double>>(ms, mask, c));
  }
}

TEST_F(ZbddAbstract, ConstantsEmptySetAndUnknownNames) {
  const Zbdd s = setOf({0b0000, 0b0101, 0b1110});
  const auto three = parse("3");
  const auto three2 = parse("3");
  const auto four = parse("4");
  EXPECT_EQ(Zbdd::abstract<fn::EQ<double>>(s, three.get(), three2.get()).getRoot(), s.getRoot());
  EXPECT_EQ(Zbdd::abstract<fn::LE<double>>(s, three.get(), three2.get()).getRoot(), s.getRoot());
  EXPECT_TRUE(vesk::zbdd::empty(Zbdd::abstract<fn::NE<double>>(s, three.get(), three2.get())));
  EXPECT_TRUE(vesk::zbdd::empty(Zbdd::abstract<fn::G<double>>(s, three.get(), four.get())));
  const auto p1 = parse("p1");
  EXPECT_TRUE(vesk::zbdd::empty(Zbdd::abstract<fn::GE<double>>(Zbdd(), p1.get(), three.get())));
  const std::unique_ptr<fn::Function> unknown(fn::parseFunctionString(parser_, "q + 1"));
  EXPECT_THROW(Zbdd::abstract<fn::GE<double>>(s, unknown.get(), three.get()), vesk::exc::Exc);
}

}  // namespace
