// Printed formulas must not depend on where the allocator puts nodes: the
// same formula is built in fresh processes with different heap layouts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Runs the helper program with the layout number as its argument and returns all of its standard
// output. A failed start or a nonzero status becomes part of the returned text, so it shows up as
// a mismatch in the comparison.
std::string runHelper(int layout) {
  std::string command = std::string(FORMULA_PRINT_HELPER).append(" ").append(std::to_string(layout));
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "(could not start " + command + ")";
  std::string out;
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int status = pclose(pipe);
  if (status != 0) out += "(exit status " + std::to_string(status) + ")";
  return out;
}

}  // namespace

TEST(Determinism, NormalisedFormulasPrintAlikeInEveryProcess) {
  const std::string first = runHelper(0);
  // Comparing with fixed text also catches an order that is wrong in the same way in every
  // process. Simplifying turns the negated "0<=d<4 || 5<=d<oo" into 4<=d<5.
  EXPECT_EQ(first,
            "normalized: ((3<=c<oo || ! ((0<=d<4 || 5<=d<oo))) || (1<=a<oo && 5<=e<oo || ! (1<=a<oo) && ! (5<=e<oo))"
            " && ((0<=b<2 || 3<=b<oo) || (0<=f<6 || 7<=f<oo)))\n"
            "simplified: ((3<=c<oo || 4<=d<5) || (1<=a<oo && 5<=e<oo || 0<=a<1 && 0<=e<5)"
            " && ((0<=b<2 || 3<=b<oo) || (0<=f<6 || 7<=f<oo)))\n");
  for (int layout = 1; layout <= 6; ++layout) {
    EXPECT_EQ(runHelper(layout), first) << "heap layout " << layout;
  }
  for (int again = 0; again < 3; ++again) EXPECT_EQ(runHelper(0), first);
}
