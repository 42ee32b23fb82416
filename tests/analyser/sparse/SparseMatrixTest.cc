// The row-compressed block matrix on its own: building, copies, the
// printout and the products against dense arithmetic.
#include "analyser/sparse/SparseMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "analyser/mult/ProbVector.h"
#include "analyser/policy/Analysis.h"
#include "analyser/policy/Firing.h"
#include "analyser/policy/MatrixExtraction.h"
#include "analyser/policy/MultArg.h"
#include "analyser/policy/ValueMode.h"

namespace {

using Matrix = kelvor::sparse::SparseMatrix<unsigned long, double>;
using Vector = kelvor::mult::ProbVector<double, unsigned long>;
using Arg = kelvor::ctmc::mult_arg<Vector, Matrix>;
using kelvor::ctmc::MV;
using kelvor::ctmc::MVE;
using kelvor::ctmc::RS;

// Only the kernel kind and the value mode reach the matrix.
template <class Basic, class Mode>
using Config = kelvor::ctmc::Analysis<Basic, kelvor::ctmc::MatrixExtraction_<void, kelvor::ctmc::FWDFiring, Mode, void>,
                                      void, void, void, void>;
using Hom = Config<kelvor::ctmc::BasicGaussSeidelHomImpl<Arg>, MV>;
using Lin = Config<kelvor::ctmc::BasicGaussSeidelLinImpl<Arg>, MVE>;

// Rows count from the start of the block while columns index the whole vector: in a block with
// first row 3, local row 2 is vector row 5.
struct Triple {
  unsigned long row;  // local
  unsigned long col;
  double value;
};

std::string printed(const Matrix& m) {
  std::ostringstream os;
  m.print(os);
  return os.str();
}

// Entries must come in ascending row order and fit the capacity, otherwise append refuses them and
// the expectation here fails.
Matrix built(unsigned long first, unsigned long rows, unsigned long capacity, const std::vector<Triple>& entries) {
  Matrix m;
  m.init(first, rows, capacity);
  for (const Triple& t : entries) EXPECT_TRUE(m.append(t.row, t.col, t.value));
  m.finish();
  return m;
}

TEST(SparseMatrix, RowsAreBuiltInOrderWithEmptyRowsAnywhere) {
  struct Case {
    const char* what;
    unsigned long rows;
    unsigned long capacity;
    std::vector<Triple> entries;
    std::string print;
  };
  // The printout has three lines: row starts, columns, values. In the case with empty first and
  // last rows the starts are 0 0 1 3 3, so rows 0, 3 and 4 are empty, row 1 holds one entry and
  // row 2 holds two. The end of the last row is not printed.
  const Case cases[] = {
      {"no rows", 0, 0, {}, "\n\n\n"},
      {"rows without entries", 3, 2, {}, "0 0 0 \n\n\n"},
      {"every row", 3, 4, {{0, 1, 1.5}, {1, 0, 2}, {1, 2, 1.5}, {2, 1, 2}}, "0 1 3 \n1 0 2 1 \n1.5 2 1.5 2 \n"},
      {"empty first and last rows", 5, 3, {{1, 7, 0.25}, {2, 1, 3}, {2, 4, 4}}, "0 0 1 3 3 \n7 1 4 \n0.25 3 4 \n"},
      {"a gap and spare capacity", 4, 9, {{0, 2, 1}, {3, 0, 5}}, "0 1 1 1 \n2 0 \n1 5 \n"},
  };
  for (const Case& c : cases) {
    // First row 7 must leave no trace in the printout, because the starts are counted within the
    // block.
    const Matrix m = built(7, c.rows, c.capacity, c.entries);
    EXPECT_EQ(printed(m), c.print) << c.what;
    EXPECT_EQ(m.starts()[0], 0u) << c.what;
    EXPECT_EQ(m.entries(), c.entries.size()) << c.what;
    // A row's length is the distance to the next start, so starts() holds one element more than
    // there are rows; this also checks the closing one that print leaves out.
    for (unsigned long r = 0; r < c.rows; ++r) {
      unsigned long n = 0;
      for (const Triple& t : c.entries) n += t.row == r;
      EXPECT_EQ(m.starts()[r + 1] - m.starts()[r], n) << c.what << " row " << r;
    }
  }
}

TEST(SparseMatrix, EntriesThatDoNotFitAreRefusedAndLeaveTheMatrixAlone) {
  Matrix m;
  // With three rows and room for two entries, each refusal below has a single cause. The append to
  // row 2 after two refusals shows that these neither move the current row nor use up capacity.
  m.init(0, 3, 2);
  EXPECT_TRUE(m.append(1, 0, 1.0));
  EXPECT_FALSE(m.append(0, 0, 2.0));  // before the row being filled
  EXPECT_FALSE(m.append(3, 0, 2.0));  // past the last row
  EXPECT_TRUE(m.append(2, 1, 3.0));
  EXPECT_FALSE(m.append(2, 2, 4.0));  // capacity spent
  m.finish();
  EXPECT_EQ(printed(m), "0 0 1 \n0 1 \n1 3 \n");
  // A matrix that was never given a size has no rows, yet its first start can be read and is 0.
  Matrix none;
  EXPECT_FALSE(none.append(0, 0, 1.0));
  EXPECT_EQ(none.rows(), 0u);
  EXPECT_EQ(none.starts()[0], 0u);
}

TEST(SparseMatrix, CopiesAreDeepAndTheInstanceIsOne) {
  Matrix& instance = Matrix::instance();
  EXPECT_EQ(&instance, &Matrix::instance());
  instance.init(4, 2, 3);
  instance.append(0, 5, 1.0);
  instance.append(1, 4, 2.0);
  instance.finish();
  Matrix copy(instance);
  Matrix assigned;
  assigned = instance;
  // Self-assignment must keep the contents, which the loop below checks along with the plain copy.
  assigned = assigned;
  // Emptying the source after copying proves that the copies own their arrays. It also leaves the
  // shared instance without rows for whoever uses it next.
  instance.init(0, 0, 0);
  for (const Matrix* m : {&copy, &assigned}) {
    EXPECT_EQ(m->firstRow(), 4u);
    EXPECT_EQ(m->rows(), 2u);
    EXPECT_EQ(m->capacity(), 3u);
    EXPECT_EQ(printed(*m), "0 1 \n5 4 \n1 2 \n");
  }
  // The cursors of a copy start again: the first row is open for entries.
  EXPECT_TRUE(copy.append(0, 1, 1.0));
}

// A 4-row block at first row 3 of a 9-state vector: row 1 is empty, row 2
// reads its own and a later row, row 3 reads rows updated before it.
struct Block {
  // The same entries are stored twice, in the matrix and as plain lists for the arithmetic by
  // hand, so a change to one must be made in the other. The block covers vector rows 3 to 6 of the
  // 9.
  Matrix m = built(3, 4, 6, {{0, 0, 2.0}, {0, 4, 1.0}, {2, 5, 3.0}, {2, 8, 0.5}, {3, 3, 4.0}, {3, 5, 1.5}});
  std::vector<std::vector<Triple>> rows{
      {{0, 0, 2.0}, {0, 4, 1.0}}, {}, {{2, 5, 3.0}, {2, 8, 0.5}}, {{3, 3, 4.0}, {3, 5, 1.5}}};
  unsigned long n = 9;
};

Vector vectorOf(const std::vector<double>& v) {
  Vector p(v.size(), true);
  for (unsigned long i = 0; i < v.size(); ++i) p[i] = v[i];
  return p;
}

// The vector y starts at 1 to tell adding from overwriting. For vector row 3 the plain product
// gives 1 + 2 * 0.5 + 1 * 0.25 = 2.25, the row sum 1 + 2 + 1 = 4, and the product scaled by d[3] =
// 2 gives 1 + 1.25 * 2 = 3.5.
TEST(SparseMatrix, ProductsAddIntoTheBlockRowsOnly) {
  Block b;
  const std::vector<double> x = {0.5, 1, 2, 3, 0.25, 4, 5, 6, 8};
  const std::vector<double> d = {1, 1, 1, 2, 9, 0.5, 3, 0.25, 1};
  const std::vector<double> start = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  Vector xv = vectorOf(x), dv = vectorOf(d);
  for (int kind = 0; kind < 3; ++kind) {
    Vector y = vectorOf(start);
    Arg arg;
    arg.x = &xv;
    arg.y = &y;
    arg.model = &b.m;
    arg.converged = true;
    // The diagonal is a static pointer shared by all users of MVE. It is reset after the products
    // because dv lives only as long as this test.
    MVE::diag = &dv;
    if (kind == 0) b.m.rowProducts<Config<void, MV>>(arg);
    if (kind == 1) b.m.rowProducts<Config<void, RS>>(arg);
    if (kind == 2) {
      // The extra parentheses keep the comma in the template arguments from splitting the macro's
      // argument.
      EXPECT_TRUE((b.m.mult<Config<void, MVE>>(arg)));
    }
    MVE::diag = nullptr;
    std::vector<double> want = start;
    for (unsigned long i = 0; i < b.rows.size(); ++i)
      for (const Triple& t : b.rows[i])
        want[3 + i] += kind == 0 ? t.value * x[t.col] : kind == 1 ? t.value : x[t.col] * t.value * d[3 + i];
    // All 9 rows are compared, so a write outside rows 3 to 6, or into the empty row 4, would
    // show.
    for (unsigned long i = 0; i < b.n; ++i) EXPECT_DOUBLE_EQ(y[i], want[i]) << "kind " << kind << " row " << i;
    EXPECT_TRUE(arg.converged);
  }
}

// The sweep by hand, row after row on the same x.
std::vector<double> sweptByHand(const Block& b, std::vector<double> x, const std::vector<double>& d,
                                const std::vector<double>& rhs, bool homogeneous) {
  // Later rows must read values already updated. In the positive case the homogeneous sweep sets
  // x[3] = 7 * 0.125 = 0.875 and x[5] = 22.5 * 0.5 = 11.25, so x[6] = 4 * 0.875 + 1.5 * 11.25 =
  // 20.375; the old values would have given 25.
  for (unsigned long i = 0; i < b.rows.size(); ++i) {
    // A row without entries keeps its value in both sweeps; the linear one does not set it to its
    // right-hand side.
    if (b.rows[i].empty()) continue;
    const unsigned long r = 3 + i;
    double sum = 0;
    for (const Triple& t : b.rows[i]) sum += t.value * x[t.col] * (homogeneous ? 1.0 : d[r]);
    if (homogeneous) {
      if (sum > 0) x[r] = sum * d[r];
    } else {
      // There is no test for a positive sum here: from an all-zero x, row 5 becomes -2, its
      // right-hand side.
      x[r] = sum + rhs[r];
    }
  }
  return x;
}

TEST(SparseMatrix, GaussSeidelSweepsUpdateInPlaceAndReportChanges) {
  Block b;
  const std::vector<double> d = {1, 1, 1, 0.125, 1, 0.5, 1, 1, 0.25};
  const std::vector<double> rhs = {0, 0, 0, 1, 0, -2, 0, 0, 0.5};
  struct Case {
    const char* what;
    std::vector<double> x;
  };
  const Case cases[] = {
      {"positive", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      // Row 3 has inflow only from zero entries: it keeps its value in the
      // homogeneous sweep.
      {"rows without inflow", {0, 2, 3, 4, 0, 6, 7, 8, 0}},
      {"all zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    for (bool homogeneous : {true, false}) {
      Vector xv = vectorOf(c.x), dv = vectorOf(d), bv = vectorOf(rhs);
      Arg arg;
      arg.x = &xv;
      arg.b = &bv;
      arg.diag = &dv;
      MVE::diag = &dv;
      const bool changed = homogeneous ? b.m.gs<Hom>(arg) : b.m.gs<Lin>(arg);
      MVE::diag = nullptr;
      const std::vector<double> want = sweptByHand(b, c.x, d, rhs, homogeneous);
      bool differs = false;
      for (unsigned long i = 0; i < b.n; ++i) {
        EXPECT_DOUBLE_EQ(xv[i], want[i]) << c.what << (homogeneous ? " hom" : " lin") << " row " << i;
        // This comparison is exact while the sweep allows a small relative tolerance, so the cases
        // must change a value clearly or not at all.
        if (want[i] != c.x[i]) differs = true;
      }
      EXPECT_EQ(changed, differs) << c.what << (homogeneous ? " hom" : " lin");
      EXPECT_EQ(arg.converged, !differs) << c.what;
    }
  }
}

TEST(SparseMatrix, ASweepWithinTheToleranceConverges) {
  // x[0] = 2 x[1] and x[1] = 0.5 x[0]: a fixed point; a change of 1e-6 of
  // the new value itself counts as no change.
  const Matrix m = built(0, 2, 2, {{0, 1, 2.0}, {1, 0, 0.5}});
  struct Case {
    double x0;
    bool changed;
  };
  // Row 0 always yields 2 * 1 = 2. A start off by 1e-7 of that is within the tolerance, one off by
  // 1e-5 is not. Row 1 then reads the new 2 and gives 1 again, so the change reported by row 0
  // must outlast an unchanged row after it.
  for (const Case c : {Case{2.0, false}, Case{2.0 * (1 + 1e-7), false}, Case{2.0 * (1 + 1e-5), true}}) {
    Vector x = vectorOf({c.x0, 1.0}), d = vectorOf({1.0, 1.0});
    Arg arg;
    arg.x = &x;
    arg.diag = &d;
    EXPECT_EQ(m.gs<Hom>(arg), c.changed) << c.x0;
    EXPECT_EQ(arg.converged, !c.changed) << c.x0;
  }
}

TEST(SparseMatrix, AMatrixWithoutRowsChangesNothing) {
  // First row 5 lies beyond the vectors of length 2, so the kernels must not touch the vectors at
  // the first row before checking that there are rows.
  const Matrix m = built(5, 0, 0, {});
  Vector x = vectorOf({1, 2}), y = vectorOf({3, 4}), d = vectorOf({1, 1});
  Arg arg;
  arg.x = &x;
  arg.y = &y;
  arg.diag = &d;
  MVE::diag = &d;
  m.rowProducts<Config<void, MV>>(arg);
  m.mult<Config<void, MVE>>(arg);
  EXPECT_FALSE(m.gs<Hom>(arg));
  MVE::diag = nullptr;
  EXPECT_TRUE(arg.converged);
  EXPECT_EQ(x[0], 1);
  EXPECT_EQ(x[1], 2);
  EXPECT_EQ(y[0], 3);
  EXPECT_EQ(y[1], 4);
}

}  // namespace
