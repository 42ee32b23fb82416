/*
 * These tests compare the exact text that three vector printers write for small vectors of
 * doubles. A helper fills a vector from a list, hands it to a temporary printer together with a
 * string stream, and returns what arrived there. The cases cover empty vectors, zeros, NaN, the
 * index offset, the precision and the flag that switches printing off. The last test keeps one
 * printer and one stream across several writes to see which stream settings survive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/auxi/StreamWrapper.h"
#include "analyser/mult/CSVVectorPrinter.h"
#include "analyser/mult/CompressedVectorPrinter.h"
#include "analyser/mult/LatexVectorPrinter.h"
#include "analyser/mult/ProbVector.h"

namespace {

using V = kelvor::mult::ProbVector<double, unsigned long>;

class StringStream : public kelvor::aux::StreamWrapper {
 public:
  std::ostream& os() override { return out; }
  std::ostringstream out;
};

struct Vector {
  // Anything written to stdout while the vector is built and filled is captured and dropped, which
  // keeps it out of the test output.
  explicit Vector(const std::vector<double>& values) {
    testing::internal::CaptureStdout();
    v = std::make_unique<V>(values.size(), true);
    for (std::size_t i = 0; i < values.size(); ++i) (*v)[i] = values[i];
    testing::internal::GetCapturedStdout();
  }
  // The vector is released by hand inside the capture; left to the member's own destructor, it
  // would go after this body, when stdout is live again.
  ~Vector() {
    testing::internal::CaptureStdout();
    v.reset();
    testing::internal::GetCapturedStdout();
  }
  std::unique_ptr<V> v;
};

using Compressed = kelvor::mult::CompressedVectorPrinter<V>;
using CSV = kelvor::mult::CSVVectorPrinter<V>;
using Latex = kelvor::mult::LatexVectorPrinter<V>;

template <class Printer>
std::string printed(const std::vector<double>& values, bool enabled = true, unsigned precision = 6, unsigned offset = 0,
                    const std::string& label = "\\pi") {
  auto stream = std::make_shared<StringStream>();
  const Vector vector(values);
  Printer(stream, enabled, precision, offset).print(*vector.v, label);
  return stream->out.str();
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(VectorPrinter, CompressedWritesTheEntriesThatAreNotZero) {
  EXPECT_EQ(printed<Compressed>({0, 0.25, 0, 0.75}), "@ [1]= 0.25,\n@ [3]= 0.75\n");
  EXPECT_EQ(printed<Compressed>({}), "\n");
  EXPECT_EQ(printed<Compressed>({0, 0, 0}), "\n");
  // Negative zero compares equal to 0 and is left out, while NaN compares unequal to everything
  // and is written.
  EXPECT_EQ(printed<Compressed>({-0.0, kNaN}), "@ [1]= nan\n");
  // The offset shifts only the printed index: entries 0 and 2 appear as 1 and 3.
  EXPECT_EQ(printed<Compressed>({0.5, 0, 2}, true, 6, 1), "@ [1]= 0.5,\n@ [3]= 2\n");
  EXPECT_EQ(printed<Compressed>({1.0 / 3, 1e-5, 1234567}), "@ [0]= 0.333333,\n@ [1]= 1e-05,\n@ [2]= 1.23457e+06\n");
}

TEST(VectorPrinter, CSVWritesEveryEntry) {
  EXPECT_EQ(printed<CSV>({0, 0.25, 0, 0.75}), "0,0\n1,0.25\n2,0\n3,0.75\n");
  EXPECT_EQ(printed<CSV>({}), "");
  EXPECT_EQ(printed<CSV>({kNaN, 1}, true, 6, 1), "1,nan\n2,1\n");
}

TEST(VectorPrinter, LatexWritesAColumnMatrixWithoutIndices) {
  EXPECT_EQ(printed<Latex>({0, 0.25}), "\\[  \\pi  =  \\begin{pmatrix}0\\\\\n0.25\\\\\n\\end{pmatrix}\\]\n");
  EXPECT_EQ(printed<Latex>({}, true, 6, 1, "x"), "\\[  x  =  \\begin{pmatrix}\\end{pmatrix}\\]\n");
}

TEST(VectorPrinter, NothingWithoutThePrintFlag) {
  EXPECT_EQ(printed<Compressed>({0.5}, false), "");
  EXPECT_EQ(printed<CSV>({0.5}, false), "");
  EXPECT_EQ(printed<Latex>({0.5}, false), "");
}

TEST(VectorPrinter, PrecisionHoldsOnlyWhileAVectorIsWritten) {
  auto stream = std::make_shared<StringStream>();
  stream->out.precision(10);
  // Fixed notation with ten digits makes a leftover precision of 3 visible, since 2/3 would then
  // come out as 0.667.
  stream->out << std::fixed;
  const Vector third({1.0 / 3});
  auto printer = std::make_unique<Compressed>(stream, true, 3, 0);
  printer->print(*third.v, "");
  stream->out << 2.0 / 3 << "\n";
  EXPECT_EQ(stream->out.str(), "@ [0]= 0.333\n0.6666666667\n");
  EXPECT_EQ(stream->out.precision(), 10);

  printer->setEnabled(false);
  printer->print(*third.v, "");
  EXPECT_EQ(stream->out.str(), "@ [0]= 0.333\n0.6666666667\n");
}

}  // namespace
