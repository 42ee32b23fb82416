#include "common/auxi/OutputFile.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/TempDir.h"

namespace {

using kelvor::test::readFile;
using kelvor::test::TempDir;
using kelvor::test::writeFile;
using vesk::aux::OutputFile;

TEST(OutputFile, WritesTruncatesAndClosesOnce) {
  TempDir tmp;
  const std::string name = tmp.file("out.txt");
  writeFile(name, "old content that is longer than the new one\n");
  {
    OutputFile f(name);
    ASSERT_TRUE(f.isOpen());
    f.stream() << "p1\n";
    f.close();
    f.close();
    EXPECT_FALSE(f.isOpen());
  }
  EXPECT_EQ(readFile(name), "p1\n");
}

// Opening is the caller's to report: a file that cannot be opened ends
// nothing.
TEST(OutputFile, UnopenableFileIsOnlyNotOpen) {
  TempDir tmp;
  OutputFile f(tmp.file("missing/out.txt"));
  EXPECT_FALSE(f.isOpen());
  f.close();
}

// The full device takes the open but no byte: the loss shows only when the
// buffer goes out, on close or when the file goes out of scope.
TEST(OutputFileDeathTest, FailedWriteEndsTheRunNamingTheFile) {
  const char* message = "^Could not finish writing to the file: /dev/full\n$";
  EXPECT_EXIT(
      {
        OutputFile f("/dev/full");
        f.stream() << "p1\n";
        f.close();
      },
      testing::ExitedWithCode(1), message);
  EXPECT_EXIT(
      {
        OutputFile f("/dev/full");
        f.stream() << "p1\n";
      },
      testing::ExitedWithCode(1), message);
}

// An exception on its way out ends the run by itself; the file stays quiet.
TEST(OutputFile, NoReportWhileAnExceptionLeaves) {
  EXPECT_THROW(
      {
        OutputFile f("/dev/full");
        f.stream() << "p1\n";
        throw std::runtime_error("elsewhere");
      },
      std::runtime_error);
}

}  // namespace
