/*
 * Pins down how expandArguments treats a first argument such as --config=file: the words of the
 * file take its place, the new list is echoed to standard output, and an unreadable file ends the
 * process. The tests keep the argument strings in a vector and pass pointers into it, so that
 * vector has to outlive the call.
 */
#include "analyser/process/OptionParsing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

std::vector<std::string> expand(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  auto result = kelvor::process::expandArguments(static_cast<int>(argv.size()), argv.data());
  testing::internal::GetCapturedStdout();
  return result;
}

TEST(OptionParsing, FileOfFurtherArgumentsTakesThePlaceOfTheFirstArgument) {
  kelvor::test::TempDir dir;
  const std::string file = dir.file("args.txt");
  // Neither the double space nor the blank line yields an empty argument. Carriage return and tab
  // do not separate words, so they stay inside them.
  kelvor::test::writeFile(file, "--net-file=a.andl  --mcc-mode\r\n\n--dead-check\t--x\n");
  struct Row {
    std::string first;
    // The option's name takes slot 0 from the program name, which is gone from the result.
    std::vector<std::string> expected;
  } rows[] = {
      {"--config=" + file, {"--config", "--net-file=a.andl", "--mcc-mode\r", "--dead-check\t--x", "--help"}},
      {"--myconfig=" + file, {"--myconfig", "--net-file=a.andl", "--mcc-mode\r", "--dead-check\t--x", "--help"}},
  };
  for (const auto& row : rows) EXPECT_EQ(expand({"kelvor", row.first, "--help"}), row.expected) << row.first;
}

TEST(OptionParsing, OtherFirstArgumentsStayAsGiven) {
  kelvor::test::TempDir dir;
  const std::string file = dir.file("args.txt");
  kelvor::test::writeFile(file, "--help\n");
  // A second equals sign, no equals sign, or a position behind the first argument: each leaves the
  // list untouched, program name included.
  const std::vector<std::vector<std::string>> cases = {
      {"kelvor"},
      {"kelvor", "--config=" + file + "=more"},
      {"kelvor", "--config"},
      {"kelvor", "--net-file=x.andl", "--config=" + file},
  };
  for (const auto& args : cases) EXPECT_EQ(expand(args), args);
}

TEST(OptionParsing, EchoesTheNewArgumentList) {
  kelvor::test::TempDir dir;
  const std::string file = dir.file("args.txt");
  kelvor::test::writeFile(file, "--a\n--b");
  std::vector<std::string> args{"kelvor", "--config=" + file, "--c"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  kelvor::process::expandArguments(3, argv.data());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "arguments(" + file + "):\n--config\n--a\n--b\n--c\n");
}

TEST(OptionParsing, UnreadableFileEndsTheRun) {
  std::vector<std::string> args{"kelvor", "--config=/nonexistent/args.txt"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  EXPECT_EXIT(kelvor::process::expandArguments(2, argv.data()), testing::ExitedWithCode(1),
              "Could not read the file of further arguments: /nonexistent/args.txt");
}

}  // namespace
