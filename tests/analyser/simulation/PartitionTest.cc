// Net partitioning: coordinates from place names, slice boundaries, the
// partition of each transition, and the two node-set files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analyser/simulation/PartitionGenerator.h"
#include "analyser/simulation/SimKit.h"
#include "analyser/simulation/SlicePartitioning.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

using kelvor::simulation::PartitionGenerator;
using kelvor::simulation::SlicePartitioning;

TEST(Partition, CoordinatesAreReadFromTheName) {
  struct Case {
    const char* name;
    uint32_t x, y;
  };
  for (const Case& c : {Case{"P__3_4", 3, 4}, Case{"cell__12_7_0", 12, 7}, Case{"A_5_6", 5, 6}, Case{"Place", 0, 0},
                        Case{"Q___5_2", 5, 2}, Case{"", 0, 0}, Case{"a__", 0, 0}, Case{"m__-1_2", 4294967295u, 2}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SlicePartitioning::coordinate(c.name, true), c.x);
    EXPECT_EQ(SlicePartitioning::coordinate(c.name, false), c.y);
  }
}

TEST(Partition, SlicesSplitTheCoordinateRangeWiderFirst) {
  struct Case {
    uint32_t from, to;
    unsigned n;
    std::vector<uint32_t> boundaries;
  };
  // 0..9 in 3: slices of 4, 3 and 3; 0..8 in 3: equal; 5..6 in 4: fewer
  // values than slices, boundaries repeat.
  for (const Case& c : {Case{0, 9, 3, {4, 7}}, Case{0, 8, 3, {3, 6}}, Case{5, 6, 4, {6, 7, 7}},
                        Case{2, 2, 1, {}}}) {
    SCOPED_TRACE(c.n);
    SlicePartitioning s(c.to - c.from + 1, true);
    for (uint32_t i = 0; i <= c.to - c.from; ++i) s.addPlace(i, "p__" + std::to_string(c.from + i));
    s.createPartitionInformation(c.n);
    EXPECT_EQ(s.getBoundaries(), c.boundaries);
    // A coordinate equal to a boundary starts that slice.
    for (uint32_t i = 0; i <= c.to - c.from; ++i) {
      unsigned expected = 0;
      while (expected < c.boundaries.size() && c.boundaries[expected] <= c.from + i) ++expected;
      EXPECT_EQ(s.partitionFor(i), expected) << "coordinate " << c.from + i;
    }
  }
}

// Places a__0 .. a__3 in two x-slices; t1 has no pre-place and joins the
// partition of its first effect's place; the first pre-place of t2 is
// a__1, first in place order.
const char* kSliced = R"(spn [sliced] { places: a__0 = 1; a__1 = 0; a__2 = 0; a__3 = 0;
transitions:
  t0 : [a__0 >= 1] : [a__0 - 1] & [a__3 + 1] : 1;
  t1 : : [a__2 + 1] : 1;
  t2 : [a__3 >= 1] & [a__1 >= 1] : [a__3 - 1] : 1;
})";

struct Parted {
  ChainKit kit{kSliced};
  std::unique_ptr<kelvor::ctmc::MarkovModel> model = kit.model();
  SimOptionSet options;
  std::string out;
  explicit Parted(const std::string& file, int n = 2) {
    options.set(1, 1, "");
    options.partitions.setValue(n);
    if (!file.empty()) options.partOutput.setValue(file);
    testing::internal::CaptureStdout();
    Sim sim(*model, options.record);
    out = testing::internal::GetCapturedStdout();
  }
};

TEST(Partition, TransitionsJoinThePartitionOfTheirFirstPlace) {
  Parted p("");
  Sim sim(*p.model, p.options.record);
  PartitionGenerator<SlicePartitioning> g(sim.getPlaces(), sim.getTransitions(), true);
  g.generatePartitions(2);
  EXPECT_EQ(g.getPlacePartition(), (std::vector<uint32_t>{0, 0, 1, 1}));
  EXPECT_EQ(g.getTransPartition(), (std::vector<uint32_t>{0, 1, 0}));
  ASSERT_EQ(g.getPartitions().size(), 2u);
  EXPECT_EQ(g.getPartitions()[1].places, (std::vector<uint32_t>{2, 3}));
  EXPECT_EQ(g.getPartitions()[0].transitions, (std::vector<uint32_t>{0, 2}));
  EXPECT_EQ(g.getPartitions()[1].transitions, std::vector<uint32_t>{1});
  const size_t at = p.out.find("\npartitioning time: 0m ");
  ASSERT_NE(at, std::string::npos);
  // "0m", the seconds in two places, "." and three digits.
  EXPECT_EQ(p.out.find("sec\n\n", at), at + 28);
}

TEST(Partition, TheFilesListEachPartitionsNodes) {
  TempDir dir;
  Parted p(dir.file("parts.txt"));
  EXPECT_EQ(readFile(dir.file("parts_p.txt")),
            "semipositive place invariants =\n"
            "0 | _0.a__0 : 1,\n"
            " | _1.a__1 : 1\n"
            "1 | _2.a__2 : 1,\n"
            " | _3.a__3 : 1\n");
  EXPECT_EQ(readFile(dir.file("parts_t.txt")),
            "semipositive transition invariants =\n"
            "0 | .t0 : 1,\n"
            " | .t2 : 1\n"
            "1 | .t1 : 1\n");
  // Without a "." the suffix goes at the end; an empty partition ends its
  // line.
  Parted q(dir.file("plain"), 3);
  EXPECT_FALSE(std::filesystem::exists(dir.file("plain_p.txt")));
  EXPECT_EQ(readFile(dir.file("plain_p")),
            "semipositive place invariants =\n"
            "0 | _0.a__0 : 1,\n"
            " | _1.a__1 : 1\n"
            "1 | _2.a__2 : 1\n"
            "2 | _3.a__3 : 1\n");
  EXPECT_EQ(readFile(dir.file("plain_t")),
            "semipositive transition invariants =\n"
            "0 | .t0 : 1,\n"
            " | .t2 : 1\n"
            "1 | .t1 : 1\n"
            "2\n");
}

TEST(Partition, AnUnwritableFileIsReportedAndTheOtherStillWritten) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("parts_p.txt"));
  Parted p(dir.file("parts.txt"));
  EXPECT_NE(p.out.find("could not open file: " + dir.file("parts_p.txt") + "\n"), std::string::npos);
  EXPECT_EQ(readFile(dir.file("parts_t.txt")).substr(0, 36), "semipositive transition invariants =");
}

}  // namespace
}  // namespace kelvor::test
