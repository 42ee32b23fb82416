/*
 * Checks a probability vector by what a caller can observe: its entries, its printed text, and the
 * exit code and message of fatal errors. Ownership is tested through the text, since an owner
 * reports its release and an alias stays silent. One helper captures what a callable prints, and
 * another builds small vectors while hiding their allocation message. GoogleTest allows one
 * capture of a stream at a time, so the two must not be nested.
 */
#include "analyser/mult/ProbVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {

using V = kelvor::mult::ProbVector<double, unsigned long>;

// 1000 doubles of 8 bytes are 8000 bytes, and 8000 / 1024 = 7.8125, printed as 7.81. Cases that
// compare with these texts therefore need vectors of 1000 entries.
const char* const kAlloc = "allocate computation vector of size 7.81 KB\n";
const char* const kRelease = "release vector of  size 7.81 KB\n";

// What f prints on standard output.
std::string out(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// Creation is deferred so that its message falls inside the capture. The release message is not
// hidden: it appears wherever the vector finally dies.
V filled(std::initializer_list<double> v) {
  V x(v.size(), false);
  testing::internal::CaptureStdout();
  x.create();
  testing::internal::GetCapturedStdout();
  unsigned long i = 0;
  for (double d : v) x[i++] = d;
  return x;
}

// Every vector lives inside its run function, so its release message still falls into the capture.
TEST(ProbVector, LifetimeMessages) {
  struct Case {
    const char* name;
    std::function<void()> run;
    std::string want;
  };
  const Case cases[] = {
      {"now", [] { V v(1000, true); }, std::string(kAlloc) + kRelease},
      {"deferred, never created", [] { V v(1000, false); }, kRelease},
      {"deferred, created",
       [] {
         V v(1000, false);
         EXPECT_FALSE(v.isCreated());
         v.create();
         EXPECT_TRUE(v.isCreated());
         // A second create without a length adds no text: one allocation line is expected.
         v.create();
       },
       std::string(kAlloc) + kRelease},
      {"empty",
       [] {
         V v(0, true);
         v.create();
         EXPECT_FALSE(v.valid());
         EXPECT_FALSE(v.isCreated());
       },
       ""},
      {"alias",
       [] {
         V owner(1000, true);
         {
           // The alias dies at the end of the inner block, yet one release line is expected in
           // all, the owner's.
           V alias(owner, false);
           EXPECT_TRUE(alias.isCreated());
           owner[999] = 4.5;
           EXPECT_EQ(alias[999], 4.5);
           alias[3] = 1.5;
           EXPECT_EQ(owner[3], 1.5);
           EXPECT_EQ(alias.content(), owner.content());
         }
       },
       std::string(kAlloc) + kRelease},
      // An empty or non-owning left side becomes an alias of the right.
      {"assign to empty and to alias",
       [] {
         V owner(1000, true);
         V empty(0, false);
         empty = owner;
         EXPECT_EQ(empty.content(), owner.content());
         EXPECT_EQ(empty.getSize(), 1000u);
         // Never created, but it still reports its 4 * 8 = 32 bytes as 0.03 KB. Destruction runs
         // in reverse order, so this line comes before the owner's.
         V other(4, false);
         V alias(other, false);
         alias = owner;
         EXPECT_EQ(alias.content(), owner.content());
       },
       std::string(kAlloc) + "release vector of  size 0.03 KB\n" + kRelease},
      // From an empty vector the owner becomes empty and owns nothing.
      {"assign empty",
       [] {
         V owner(1000, true);
         V empty(0, false);
         owner = empty;
         EXPECT_FALSE(owner.valid());
       },
       kAlloc},
      {"copy from empty",
       [] {
         V owner(1000, true);
         V empty(0, false);
         owner.copyContent(empty, 0, 10);
         EXPECT_FALSE(owner.valid());
       },
       kAlloc},
      {"create with a length",
       [] {
         V v(0, false);
         // Creating with a length prints no allocation line, so the release is the only text.
         v.create(1000);
         EXPECT_EQ(v.getSize(), 1000u);
       },
       kRelease},
  };
  for (const Case& c : cases) EXPECT_EQ(out(c.run), c.want) << c.name;
}

TEST(ProbVector, CreateWithALengthWarnsAndReplaces) {
  V v(4, true);
  testing::internal::CaptureStderr();
  v.create(8);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "can not create vector: av != 0\ncan not create vector : already created\n");
  EXPECT_EQ(v.getSize(), 8u);
  v.init(2.0);
  // Index 7 exists only in the new storage of 8 entries.
  EXPECT_EQ(v[7], 2.0);
  // An alias that gets its own storage owns it and leaves the old alone.
  V alias(v, false);
  testing::internal::CaptureStderr();
  alias.create(2);
  testing::internal::GetCapturedStderr();
  alias[0] = 9;
  EXPECT_EQ(v[0], 2.0);
}

TEST(ProbVector, ArithmeticAndQueries) {
  V a = filled({-2, 3, 0, -1});
  double mn, mx, sum;
  unsigned long count;
  a.stats(mn, mx, sum, count);
  EXPECT_EQ(sum, 0);
  EXPECT_EQ(mx, 3);
  EXPECT_EQ(mn, -2);
  // This count is 2 while nonZeros below gives 3, so the two are different counts.
  EXPECT_EQ(count, 2u);
  a.minMax(mn, mx);
  EXPECT_EQ(mn, -2);
  EXPECT_EQ(mx, 3);
  EXPECT_EQ(a.nonZeros(), 3u);
  std::map<double, double> u;
  // The stale key must be gone afterwards: uniqueValues replaces the map's content.
  u[42] = 42;
  a.uniqueValues(u);
  EXPECT_EQ(u, (std::map<double, double>{{-2, -2}, {-1, -1}, {0, 0}, {3, 3}}));

  V b = filled({0, 1, 0.25, 4});
  // Zero stays zero instead of becoming infinite; 0.25 becomes 4, and 4 becomes 0.25, which the
  // next step turns into 1 - 0.25 = 0.75.
  b.invert();
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[2], 4);
  b.substractFromOne();
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[3], 0.75);

  V c = filled({1, 2, 3, 4});
  c *= filled({2, 2, 2, 2});
  EXPECT_EQ(c[3], 8);
  c *= filled({5, 5});  // sizes differ: nothing
  EXPECT_EQ(c[0], 2);
  // The end is exclusive: entries 1 and 2 change, entry 3 keeps its 8. Equal bounds, as further
  // down, change nothing.
  c.initInterval(7, 1, 3);
  EXPECT_EQ(c[0], 2);
  EXPECT_EQ(c[1], 7);
  EXPECT_EQ(c[2], 7);
  EXPECT_EQ(c[3], 8);
  c.initInterval(0, 3, 3);
  EXPECT_EQ(c[3], 8);
  c = 1.5;
  EXPECT_EQ(c[2], 1.5);

  // NaN compares unequal to zero, so it counts as a nonzero entry.
  V nan = filled({std::nan(""), 0});
  EXPECT_EQ(nan.nonZeros(), 1u);
}

TEST(ProbVector, Copies) {
  V src = filled({1, 2, 3, 4, 5});
  V dst = filled({0, 0, 0, 0, 0});
  // Copies the half-open range [1, 3) to the same positions.
  dst.copyContent(src, 1, 3);
  EXPECT_EQ(dst[0], 0);
  EXPECT_EQ(dst[1], 2);
  EXPECT_EQ(dst[2], 3);
  EXPECT_EQ(dst[3], 0);
  dst.copyContent(src, 4, 2);  // first >= n: nothing
  EXPECT_EQ(dst[4], 0);
  // Source entries 0 to 2 land at positions 2 to 4, so dst becomes 0, 2, 1, 2, 3.
  dst.copySubRange(src, 2, 0, 3);
  EXPECT_EQ(dst[2], 1);
  EXPECT_EQ(dst[4], 3);
  // The copied source entries are overwritten with -1, so src is changed too.
  dst.copyContentAndInit(src, -1, 0, 2);
  EXPECT_EQ(dst[0], 1);
  EXPECT_EQ(dst[1], 2);
  EXPECT_EQ(src[0], -1);
  EXPECT_EQ(src[1], -1);
  EXPECT_EQ(src[2], 3);
  // Equal lengths copy every entry into an owner.
  V whole = filled({9, 9, 9, 9, 9});
  whole = src;
  EXPECT_NE(whole.content(), src.content());
  EXPECT_EQ(whole[4], 5);
}

TEST(ProbVector, Printouts) {
  struct Case {
    std::function<void(V&)> run;
    std::initializer_list<double> v;
    std::string want;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Both sparse printouts leave out zeros but keep NaN. Among equal maxima the first position is
  // reported.
  const Case cases[] = {
      {[](V& v) { v.print(); }, {0, 0.5}, "Vector size: 2\n@ [1]= 5.000000000000000E-01,\n"},
      {[](V& v) { v.printExact(); }, {0.25, 0, nan}, "@ [0]= 2.500000000000000E-01,\n@ [2]= NAN,\n"},
      {[](V& v) { EXPECT_EQ(v.max(), 0.0); }, {-1, -2}, "maximum 0.000000 at position 0\n"},
      {[](V& v) { EXPECT_EQ(v.max(), 3.0); }, {1, 3, nan, 3}, "maximum 3.000000 at position 1\n"},
      {[](V& v) { v.printLatexVector("p"); },
       {0.5, 0},
       "\\[ p =  \\begin{pmatrix} 0.500000000000000\\\\\n 0.000000000000000\\\\\n\\end{pmatrix}\\]"},
  };
  for (const Case& c : cases) {
    // Built before the capture starts and destroyed after it ends, so only the text of run is
    // compared.
    V v = filled(c.v);
    EXPECT_EQ(out([&] { c.run(v); }), c.want);
  }
}

using ProbVectorDeathTest = ::testing::Test;

TEST_F(ProbVectorDeathTest, FatalMismatches) {
  // Lengths above 2^32 print in full; the long vectors are never allocated.
  const unsigned long big = 1ul << 33;
  EXPECT_EXIT(
      {
        V a = filled({1, 2});
        V b = filled({1, 2, 3});
        a = b;
      },
      ::testing::ExitedWithCode(1), "^ProbVector::operator=  size$");
  // 2^32 + 5 is 4294967301; cut to 32 bits it would print as 5.
  EXPECT_EXIT(
      {
        V a(big, false);
        V b = filled({1, 2, 3, 4});
        a.copyContent(b, (1ul << 32) + 5, 1ul << 34);
      },
      ::testing::ExitedWithCode(1), "^ProbVector::copyContent 8589934592, 4 , 4294967301 ,17179869184 \n$");
  EXPECT_EXIT(
      {
        V a = filled({1, 2});
        V b = filled({1, 2, 3, 4});
        a.copyContentAndInit(b, 0, 0, 3);
      },
      ::testing::ExitedWithCode(1), "^ProbVector::copyContent 2, 4 , 0 ,3 \n$");
  // The target has room, but the source range ends at 5 and the source holds 4 entries.
  EXPECT_EXIT(
      {
        V a(big, false);
        V b = filled({1, 2, 3, 4});
        a.copySubRange(b, (1ul << 32) + 1, 0, 5);
      },
      ::testing::ExitedWithCode(1), "^ProbVector::copySubRange 8589934592, 4 , 4294967297 , 0 ,5 \n$");
  // Two entries starting at position 1 would end at 3, past the target's length of 2.
  EXPECT_EXIT(
      {
        V a = filled({1, 2});
        V b = filled({1, 2, 3, 4});
        a.copySubRange(b, 1, 1, 3);
      },
      ::testing::ExitedWithCode(1), "^ProbVector::copySubRange 2, 4 , 1 , 1 ,3 \n$");
  // 2^62 doubles need 2^65 bytes, more than 64 bits can count, so the size must not wrap to a
  // small allocation.
  EXPECT_EXIT(V(1ul << 62, true), ::testing::ExitedWithCode(1), "^Out of memory$");
}

}  // namespace
