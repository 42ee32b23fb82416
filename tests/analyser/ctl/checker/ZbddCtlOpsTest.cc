// The comparisons of the 1-bounded CTL checker: place against constant and
// place against place as truth tables over the four markings of x and y,
// and the bounding box of the general case.
#include <gtest/gtest.h>

#include <memory>

#include "analyser/ctl/checker/ZbddCtlOps.h"
#include "common/dd/BasicDictionary.h"
#include "common/formula/BLFormula.h"
#include "common/zbdd/Queries.h"
#include "common/zbdd/SetOps.h"
#include "common/zbdd/VarOps.h"

using kelvor::ctl::CmpOp;
using vesk::zbdd::Zbdd;
using Ops = kelvor::ctl::CtlDDOps<Zbdd>;

namespace {

class ZbddCtlOpsTest : public testing::Test {
 protected:
  void SetUp() override {
    dict_ = std::make_unique<vesk::dd::BasicDictionary>(2);
    dict_->setName(0, "x");
    dict_->setName(1, "y");
    Zbdd::init(dict_.get(), vesk::zbdd::ZbddInit{1000000, 19, 15, 8, 8, 6, 6});
  }
  void TearDown() override { Zbdd::done(); }

  // The marking with x = a and y = b.
  static Zbdd marking(int a, int b) {
    Zbdd m(Zbdd::BASE);
    if (a == 1) m = vesk::zbdd::change(m, 0);
    if (b == 1) m = vesk::zbdd::change(m, 1);
    return m;
  }
  // Bit 2a + b: the marking (a, b) is in s.
  static int cells(const Zbdd& s) {
    int r = 0;
    for (int a = 0; a <= 1; ++a)
      for (int b = 0; b <= 1; ++b)
        if (!vesk::zbdd::empty(vesk::zbdd::intsec(s, marking(a, b)))) r |= 1 << (2 * a + b);
    return r;
  }

  std::unique_ptr<vesk::dd::BasicDictionary> dict_;
};

// Sets over x alone: cells with x = 0 are bits 0 and 1, with x = 1 bits 2
// and 3.
constexpr int kNone = 0, kNotX = 0b0011, kX = 0b1100, kAll = 0b1111;

}  // namespace

TEST_F(ZbddCtlOpsTest, PlaceAgainstConstant) {
  struct Case {
    CmpOp op;
    int at0, at1, at2;  // the constants 0, 1 and 2 (and above)
  };
  const Case cases[] = {
      {CmpOp::LT, kNone, kNotX, kAll}, {CmpOp::LE, kNotX, kAll, kAll}, {CmpOp::GT, kX, kNone, kNone},
      {CmpOp::GE, kAll, kX, kNone},    {CmpOp::EQ, kNotX, kX, kNone},  {CmpOp::NE, kX, kNotX, kAll},
  };
  for (const Case& c : cases) {
    const int op = static_cast<int>(c.op);
    EXPECT_EQ(cells(Ops::placeVsConst("x", c.op, 0)), c.at0) << op;
    EXPECT_EQ(cells(Ops::placeVsConst("x", c.op, 1)), c.at1) << op;
    EXPECT_EQ(cells(Ops::placeVsConst("x", c.op, 2)), c.at2) << op;
    EXPECT_EQ(cells(Ops::placeVsConst("x", c.op, 7)), c.at2) << op;
  }
  // Constants that no token count takes.
  EXPECT_EQ(cells(Ops::placeVsConst("x", CmpOp::EQ, 0.5)), kNone);
  EXPECT_EQ(cells(Ops::placeVsConst("x", CmpOp::LT, 0.5)), kNotX);
  EXPECT_EQ(cells(Ops::placeVsConst("x", CmpOp::GE, -1)), kAll);
  EXPECT_THROW(Ops::placeVsConst("nowhere", CmpOp::EQ, 1), vesk::exc::Exc);
}

TEST_F(ZbddCtlOpsTest, PlaceAgainstPlace) {
  // Bit 2x + y per the formulas: x < y is (not x) and y, and so on.
  struct Case {
    CmpOp op;
    int expected;
  };
  const Case cases[] = {
      {CmpOp::LT, 0b0010}, {CmpOp::LE, 0b1011}, {CmpOp::GT, 0b0100},
      {CmpOp::GE, 0b1101}, {CmpOp::EQ, 0b1001}, {CmpOp::NE, 0b0110},
  };
  const Ops::MaxVals maxVals{true, true};
  for (const Case& c : cases)
    EXPECT_EQ(cells(Ops::placeVsPlace("x", "y", c.op, maxVals)), c.expected) << static_cast<int>(c.op);
}

TEST_F(ZbddCtlOpsTest, AtomsAreNormalisedBeforeTheirDiagram) {
  using vesk::bl::BLFormula;
  const BLFormula x = BLFormula::createVar("x");
  const BLFormula y = BLFormula::createVar("y");
  EXPECT_EQ(cells(Ops::atomDD(BLFormula::createBinary(BLFormula::IMP, x, y))), 0b1011);
  EXPECT_EQ(cells(Ops::atomDD(BLFormula::createBinary(BLFormula::EQV, x, y))), 0b1001);
  EXPECT_THROW(Ops::atomDD(BLFormula::createVar("z")), vesk::exc::Exc);
}

TEST_F(ZbddCtlOpsTest, LongAtomsBecomeDiagramsWithoutRecursion) {
  using vesk::bl::BLFormula;
  constexpr int kDepth = 100000;
  const BLFormula x = BLFormula::createVar("x");
  const BLFormula notY = BLFormula::createNeg(BLFormula::createVar("y"));
  BLFormula any = x;
  BLFormula both = x;
  for (int i = 1; i < kDepth; ++i) {
    any = BLFormula::createBinary(BLFormula::OR, any, i % 2 == 0 ? x : notY);
    both = BLFormula::createBinary(BLFormula::AND, i % 2 == 0 ? x : notY, both);
  }
  EXPECT_EQ(cells(Ops::atomDD(any)), 0b1101);
  EXPECT_EQ(cells(Ops::atomDD(both)), 0b0100);
  BLFormula negated = both;
  for (int i = 0; i <= kDepth; ++i) negated = BLFormula::createNeg(negated);
  EXPECT_EQ(cells(Ops::atomDD(negated)), 0b1011);
  testing::internal::CaptureStderr();
  EXPECT_THROW(Ops::atomDD(BLFormula::createBinary(BLFormula::OR, any, BLFormula::createVar("z"))), vesk::exc::Exc);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown names:\nz\n");
}
