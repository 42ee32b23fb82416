// The process-wide extraction policy objects and the multi-level settings.
#include <gtest/gtest.h>

#include "analyser/sidd/ExtractionALL.h"
#include "analyser/sidd/ExtractionBLOCK.h"
#include "analyser/sidd/ExtractionLINE.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "common/idd/Idd.h"

namespace {

using kelvor::sidd::ExtractionMULTI;
using vesk::idd::Idd;

// Compares addresses, not values. The null rowBuckets holds only as long as nothing earlier in the
// process has set it.
TEST(Extraction, OneObjectPerPolicy) {
  EXPECT_EQ(&kelvor::sidd::ExtractionALL::getInstance(), &kelvor::sidd::ExtractionALL::getInstance());
  EXPECT_EQ(&kelvor::sidd::ExtractionBLOCK::getInstance(), &kelvor::sidd::ExtractionBLOCK::getInstance());
  EXPECT_EQ(&kelvor::sidd::ExtractionLINE::getInstance(), &kelvor::sidd::ExtractionLINE::getInstance());
  EXPECT_EQ(kelvor::sidd::ExtractionLINE::getInstance().rowBuckets, nullptr);
}

// The object lives as long as the process, so the first check needs it untouched by earlier code,
// even by reset(), which leaves untilLeftStates at ALL instead of EMPTY.
TEST(Extraction, MultiLevelDefaultsAndReset) {
  ExtractionMULTI& m = ExtractionMULTI::getInstance();
  EXPECT_EQ(&ExtractionMULTI::getInstance(), &m);
  auto expectDefaults = [&m](bool afterReset) {
    EXPECT_EQ(m.boundCopy, 0u);
    EXPECT_EQ(m.copyCount, 1u);
    EXPECT_EQ(m.statesPerCopy, 0u);
    EXPECT_EQ(m.transitionThreshold, 0xFFFFFFFFu);
    EXPECT_FALSE(m.thresholdSet);
    EXPECT_TRUE(m.rewardTransitions.empty());
    EXPECT_TRUE(vesk::idd::equal(m.untilRightStates, Idd(Idd::EMPTY)));
    // Fresh: both sets empty; after a reset the left operand is every marking.
    EXPECT_TRUE(vesk::idd::equal(m.untilLeftStates, Idd(afterReset ? Idd::ALL : Idd::EMPTY)));
  };
  expectDefaults(false);
  // Fields are moved off their defaults so that reset() has something to undo; untilLeftStates can
  // stay, as reset() itself changes it.
  m.boundCopy = 2;
  m.copyCount = 5;
  // The value needs more than 32 bits; a narrower field would keep only 3.
  m.statesPerCopy = (uint64_t(1) << 32) + 3;  // a copy of 2^32 states and more is kept whole
  m.transitionThreshold = 7;
  m.thresholdSet = true;
  m.rewardTransitions[7] = 7;
  m.untilRightStates = Idd(Idd::ALL);
  EXPECT_EQ(ExtractionMULTI::getInstance().statesPerCopy, (uint64_t(1) << 32) + 3);
  m.reset();
  expectDefaults(true);
}

}  // namespace
