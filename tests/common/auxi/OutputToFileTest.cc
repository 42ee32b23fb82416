/*
 * Checks `outputToFile`, which opens a file by name and lets an object write itself into it
 * through a member function wrapped in `MembOut`. A file that cannot be opened raises an
 * exception, whereas a write that fails later ends the process with code 1.
 */
#include "common/auxi/OutputToFile.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

using kelvor::test::readFile;
using kelvor::test::TempDir;
using kelvor::test::writeFile;
using vesk::aux::MembOut;
using vesk::aux::outputToFile;

// A minimal object to write: its const `output` member takes the stream, and its address goes into
// `MembOut` with that of the object.
class Lines {
 public:
  explicit Lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  void output(std::ostream& os) const {
    for (const auto& l : lines_) os << l << "\n";
  }

 private:
  std::vector<std::string> lines_;
};

TEST(OutputToFile, WritesThroughTheMemberAndTruncates) {
  TempDir tmp;
  const std::string name = tmp.file("out.txt");
  // The old text is longer than the new one, so any remainder would show if the file were not
  // truncated.
  writeFile(name, "old content that is longer than the new one\n");
  const Lines lines({"p1", "p2"});
  outputToFile(name, MembOut<Lines>(&lines, &Lines::output));
  EXPECT_EQ(readFile(name), "p1\np2\n");
}

TEST(OutputToFile, UnopenableFileRaisesWithItsName) {
  TempDir tmp;
  // The directory "missing" is not created here, so the open itself fails.
  const std::string name = tmp.file("missing/out.txt");
  const Lines lines({"p1"});
  try {
    outputToFile(name, MembOut<Lines>(&lines, &Lines::output));
    FAIL() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Could not write to the file: " + name + "\n");
  }
}

TEST(OutputToFileDeathTest, FailedWriteEndsTheRunNamingTheFile) {
  const Lines lines({"p1", "p2"});
  // On Linux /dev/full can be opened but refuses the data written to it. The exit happens in a
  // child process, which keeps the test program running.
  EXPECT_EXIT(outputToFile("/dev/full", MembOut<Lines>(&lines, &Lines::output)), testing::ExitedWithCode(1),
              "^Could not finish writing to the file: /dev/full\n$");
}

}  // namespace
