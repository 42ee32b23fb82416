/*
 * Checks the text ExportCSV writes: header lines, and rows of a leading value followed by a
 * vector, joined by a separator. Tests that read the file back keep the writer in an inner block,
 * so it is destroyed before the file is read. With an empty name, or a file that cannot be opened,
 * the writes do nothing; only the second case warns.
 */
#include "analyser/auxi/ExportCSV.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/TempDir.h"

namespace {

using kelvor::aux::ExportCSV;
using kelvor::aux::Ordering;
using kelvor::test::readFile;
using kelvor::test::TempDir;
using kelvor::test::writeFile;
using vesk::aux::DivideBy;

// Stands in for a place or a transition of the net.
class Named {
 public:
  explicit Named(std::string name) : name_(std::move(name)) {}
  const std::string& getName() const { return name_; }

 private:
  std::string name_;
};

TEST(ExportCSV, HeaderAndRows) {
  TempDir tmp;
  const std::string name = tmp.file("out.csv");
  // Longer than the new output, so a file that was not emptied on opening would show leftovers.
  writeFile(name, "stale content, longer than what follows\n");
  {
    ExportCSV<double, double> csv(name, ",", 6);
    // Quotes in a name come out as given, without escaping.
    csv.writeHeader("Time", std::vector<std::string>{"A", "B \"q\""});
    csv.writeVector(0.5, {1, 2.25});
    // The 6 means significant digits, not decimals: 123456789 becomes 1.23457e+08.
    csv.writeVector(1.0 / 3, {2.0 / 3, 1e-7, 123456789.0});
    // An empty vector leaves the leading value alone, with no separator behind it.
    csv.writeVector(2, {});
  }
  EXPECT_EQ(readFile(name),
            "Time,A,B \"q\"\n"
            "0.5,1,2.25\n"
            "0.333333,0.666667,1e-07,1.23457e+08\n"
            "2\n");
}

TEST(ExportCSV, HeaderOverOrderingInPositionOrder) {
  TempDir tmp;
  const std::string name = tmp.file("out.csv");
  const Named p("p"), q("q"), r("r");
  Ordering<const Named*> ordering(3);
  // The positions differ from the order of the names, so r;p;q can only come from the ordering.
  ordering.assign(0, &r);
  ordering.assign(1, &p);
  ordering.assign(2, &q);
  {
    ExportCSV<double, unsigned> csv(name, ";", 3);
    csv.writeHeader("Time", ordering, &Named::getName);
    csv.writeHeader("T", ordering, std::mem_fn(&Named::getName));
    // The precision of 3 shortens 1.23456 but not the integer, which also lies above the int
    // range.
    csv.writeVector(1.23456, {3u, 4000000000u});
  }
  EXPECT_EQ(readFile(name), "Time;r;p;q\nT;r;p;q\n1.23;3;4000000000\n");
}

TEST(ExportCSV, DivisorAppliesToValuesOnly) {
  TempDir tmp;
  const std::string name = tmp.file("out.csv");
  {
    ExportCSV<double, double> csv(name, ",", 6);
    csv.writeVector(8, {4, 10, 0}, DivideBy<double>(4));
  }
  EXPECT_EQ(readFile(name), "8,1,2.5,0\n");
}

TEST(ExportCSV, EmptyNameWritesNothing) {
  TempDir tmp;
  // A file made by mistake would land in the working directory, so that has to be the empty one
  // checked below.
  std::filesystem::current_path(tmp.path());
  const Named p("p");
  Ordering<const Named*> ordering(1);
  ordering.assign(0, &p);
  testing::internal::CaptureStderr();
  {
    ExportCSV<double, double> csv("", ",", 6);
    csv.writeHeader("Time", ordering, &Named::getName);
    csv.writeHeader("Time", std::vector<std::string>{"A"});
    csv.writeVector(0, {1});
    csv.writeVector(0, {1}, DivideBy<double>(2));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

TEST(ExportCSV, UnopenableFileWarnsAndWritesNothing) {
  TempDir tmp;
  const std::string name = tmp.file("missing/out.csv");
  testing::internal::CaptureStderr();
  ExportCSV<double, unsigned> csv(name, ",", 6);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not open the file for writing: " + name + "\n");
  csv.writeHeader("Time", std::vector<std::string>{"A"});
  csv.writeVector(0, {1u});
  EXPECT_FALSE(std::filesystem::exists(tmp.file("missing")));
}

}  // namespace
