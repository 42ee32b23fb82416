/*
 * Checks the reading of a function tree as an integer linear form, which is a coefficient per
 * variable name plus a constant, and the verdict of comparing a sum with zero over a range.
 * linearForm returns an empty optional for what has no such form, so callers test it before they
 * use subtract or magnitude. The verdict test works on plain numbers and needs no parser.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "FunctionTestSupport.h"
#include "common/functions/eval/LinearComparison.h"
#include "common/functions/eval/LinearForm.h"

namespace {

namespace fn = vesk::functions;

struct Want {
  const char* text;
  bool linear;
  std::map<std::string, int64_t> coefficients;
  int64_t constant;
};

TEST(LinearForm, FormsOfFunctionTexts) {
  // In 3 * (p1 - 2) - p2 the factor reaches both terms, giving 3 for p1 and the constant -6.
  // Dividing by 2 is refused because one half is no integer coefficient.
  const Want cases[] = {
      {"p1", true, {{"p1", 1}}, 0},
      {"p1 + p2 + p1", true, {{"p1", 2}, {"p2", 1}}, 0},
      {"3 * (p1 - 2) - p2", true, {{"p1", 3}, {"p2", -1}}, -6},
      {"-(p1 + 4)", true, {{"p1", -1}}, -4},
      {"2 * 3 * p1 * 2", true, {{"p1", 12}}, 0},
      {"p1 - p1 + 7", true, {}, 7},  // what cancels is gone
      {"42", true, {}, 42},
      {"p1 * p2", false, {}, 0},
      {"p1 / 2", false, {}, 0},
      {"0.5 * p1", false, {}, 0},
      {"p1 + 2.5", false, {}, 0},
      {"max(p1, p2)", false, {}, 0},
      {"65536 * 65536 * p1", false, {}, 0},  // coefficient beyond 2^31
  };
  kelvor::test::FunctionKit kit;
  for (const Want& w : cases) {
    const auto f = kit.parse(w.text);
    const std::optional<fn::LinearForm> form = fn::linearForm(*f);
    ASSERT_EQ(form.has_value(), w.linear) << w.text;
    if (!form) continue;
    EXPECT_EQ(form->coefficients, w.coefficients) << w.text;
    EXPECT_EQ(form->constant, w.constant) << w.text;
  }
}

TEST(LinearForm, DifferenceAndMagnitude) {
  kelvor::test::FunctionKit kit;
  const auto a = fn::linearForm(*kit.parse("p1 + 2 * p2 + 3"));
  const auto b = fn::linearForm(*kit.parse("p1 - p3"));
  // Reading an empty optional is undefined, so the test must stop here if either form is absent.
  ASSERT_TRUE(a && b);
  // p1 cancels and leaves the map, p3 becomes 0 - (-1) = 1.
  const fn::LinearForm d = fn::subtract(*a, *b);
  EXPECT_EQ(d.coefficients, (std::map<std::string, int64_t>{{"p2", 2}, {"p3", 1}}));
  EXPECT_EQ(d.constant, 3);
  // (2 + 1) * 10 + 3 = 33.
  EXPECT_EQ(d.magnitude(10), 33);
  EXPECT_EQ(d.magnitude(UINT64_MAX), INT64_MAX);  // saturates
}

// s + r op 0 for every r between lo and hi, for none, or for some.
TEST(LinearComparison, VerdictsOverARangeOfRemainders) {
  using fn::LinearCmp;
  using fn::Verdict;
  struct Case {
    LinearCmp op;
    int64_t s, lo, hi;
    Verdict want;
  };
  // With s = -5 and r from 0 to 5 the sum runs from -5 to 0, so LE holds for all. Raising hi to 6
  // reaches 1, giving Some, and starting at 6 leaves only positive sums, giving None.
  const Case cases[] = {
      {LinearCmp::LE, -5, 0, 5, Verdict::All},  {LinearCmp::LE, -5, 0, 6, Verdict::Some},
      {LinearCmp::LE, -5, 6, 9, Verdict::None}, {LinearCmp::LT, -5, 0, 5, Verdict::Some},
      {LinearCmp::GT, 1, 0, 3, Verdict::All},   {LinearCmp::GE, -1, 0, 3, Verdict::Some},
      {LinearCmp::EQ, -2, 2, 2, Verdict::All},  {LinearCmp::EQ, -2, 0, 4, Verdict::Some},
      {LinearCmp::EQ, -2, 3, 4, Verdict::None}, {LinearCmp::NE, -2, 3, 4, Verdict::All},
      {LinearCmp::NE, -2, 2, 2, Verdict::None}, {LinearCmp::NE, -2, 0, 4, Verdict::Some},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fn::verdict(c.op, c.s, c.lo, c.hi), c.want) << int(c.op) << " " << c.s << " " << c.lo << " " << c.hi;
}

}  // namespace
