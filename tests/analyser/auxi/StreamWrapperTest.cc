/*
 * Checks the two sources of an output stream: standard output, and a file whose name gets .csv
 * unless it already ends so. The file is opened, and thereby emptied, when os() is called and not
 * on construction. Tests that read written rows back destroy the wrapper first, so that buffered
 * text has reached the file.
 */
#include "analyser/auxi/StreamWrapper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "support/TempDir.h"

namespace {

using kelvor::aux::FileStreamWrapper;
using kelvor::aux::StandardStreamWrapper;
using kelvor::aux::StreamWrapper;
using kelvor::test::readFile;
using kelvor::test::TempDir;

TEST(StreamWrapper, StandardWrapperIsStandardOutput) {
  StandardStreamWrapper w;
  EXPECT_EQ(&w.os(), &std::cout);
}

TEST(StreamWrapper, FileNameGetsCsvUnlessItEndsSo) {
  TempDir tmp;
  std::filesystem::current_path(tmp.path());
  struct Case {
    std::string given;
    std::string opened;
  };
  // The ending is compared with case and at the very end only, so res.CSV and x.csvz both get the
  // suffix.
  const std::vector<Case> cases = {
      {"a", "a.csv"},           {"res.csv", "res.csv"}, {"res.CSV", "res.CSV.csv"},
      {"x.csvz", "x.csvz.csv"}, {".csv", ".csv"},       {"sv", "sv.csv"},
  };
  for (const auto& c : cases) {
    {
      std::unique_ptr<StreamWrapper> w = std::make_unique<FileStreamWrapper>(c.given, 8);
      w->os() << "row " << c.given << "\n";
    }
    EXPECT_EQ(readFile(tmp.file(c.opened)), "row " + c.given + "\n") << c.given;
  }
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(tmp.path())) ++files;
  // Exactly one file per case, so no file was left under the name without suffix.
  EXPECT_EQ(files, cases.size());
}

// A printer that is switched off never asks for the stream: its file is
// neither made nor emptied.
TEST(StreamWrapper, FileIsMadeOnlyWhenItsStreamIsAskedFor) {
  TempDir tmp;
  { FileStreamWrapper unused(tmp.file("none"), 8); }
  EXPECT_FALSE(std::filesystem::exists(tmp.file("none.csv")));
  {
    // The temporary stream closes at the end of this statement, before the wrapper is made.
    std::ofstream(tmp.file("kept.csv")) << "earlier\n";
    FileStreamWrapper unused(tmp.file("kept"), 8);
  }
  EXPECT_EQ(readFile(tmp.file("kept.csv")), "earlier\n");
  {
    FileStreamWrapper used(tmp.file("kept"), 8);
    // The call alone empties the file; nothing is written.
    used.os();
  }
  EXPECT_EQ(readFile(tmp.file("kept.csv")), "");
}

TEST(StreamWrapper, UnopenableFileWarnsAndIgnoresWrites) {
  TempDir tmp;
  const std::string name = tmp.file("missing/res");
  testing::internal::CaptureStderr();
  FileStreamWrapper w(name, 8);
  w.os() << "lost\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not open the file for writing: " + name + ".csv\n");
  EXPECT_TRUE(w.os().fail());
  EXPECT_FALSE(std::filesystem::exists(tmp.file("missing")));
}

}  // namespace
