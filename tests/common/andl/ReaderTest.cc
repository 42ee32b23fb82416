/*
 * Runs the reader on files written to a temporary directory and checks which parser the file name
 * selects and how failures come back. A reader is called with a path and then hands out its net
 * through get(). Unknown suffixes and missing files give false, faulty ANDL and PNML text raises
 * an exception, and an unsupported PRISM model gives false with a message on stderr. The last test
 * reads the example nets from the source tree and needs KELVOR_SOURCE_DIR in the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "NetDump.h"
#include "common/andl/reader/reader.h"
#include "common/exc/Exc.h"
#include "support/TempDir.h"

using namespace vesk::andl;
using kelvor::test::TempDir;

namespace {

// Valid text that is written under matching, foreign and coloured suffixes, so that a different
// outcome can only come from the file name.
const char* const kNet = "spn [n] { places: p = 1; q = 0; transitions: t : [p >= 1] : [p - 1] & [q + 1] : 1; }";

TEST(Reader, ChoosesTheParserByTheExactSuffix) {
  TempDir dir;
  // The bare name ".andl" must work too. std::filesystem::path::extension() would return nothing
  // for it, since it treats a leading dot as part of the stem.
  for (const char* name : {"net.andl", ".andl"}) {
    kelvor::test::writeFile(dir.file(name), kNet);
    reader r;
    ASSERT_TRUE(r(dir.file(name))) << name;
    EXPECT_EQ(r.get()->name_, "n");
    EXPECT_EQ(r.get()->type_, NetType::spn);
    ASSERT_EQ(r.get()->places_.size(), 2u);
    EXPECT_EQ(r.get()->places_.front()->name_, "p");
    EXPECT_EQ(r.get()->places_.back()->name_, "q");
  }
  // Nothing is opened, nothing changes, for any other name (the files exist).
  for (const char* name : {"net.ANDL", "net.andl.bak", "netandl", "abcd", "andl", "x.pnm", "y.prsm", "net"}) {
    kelvor::test::writeFile(dir.file(name), kNet);
    reader r;
    EXPECT_FALSE(r(dir.file(name))) << name;
    // get() still delivers a net after a refusal. Its dump equals that of a default Net, so name,
    // type and element lists are untouched.
    EXPECT_EQ(kelvor::test::dumpNet(*r.get()), kelvor::test::dumpNet(Net())) << name;
  }
  // A matching suffix with no file behind it gives false and does not throw.
  reader r;
  EXPECT_FALSE(r(dir.file("missing.andl")));
}

TEST(Reader, ColouredAndlFilesReachTheColouredAndlParser) {
  TempDir dir;
  kelvor::test::writeFile(dir.file("net.candl"),
                          "colpn [c] { colorsets: C = {1..2}; variables: C : x; places: C p = all; }");
  reader r;
  EXPECT_TRUE(r(dir.file("net.candl")));
  const auto net = r.get();
  EXPECT_EQ(net->type_, NetType::colpn);
  EXPECT_EQ(net->name_, "c");
  ASSERT_EQ(net->colorsets_.size(), 1U);
  // The definition is kept as source text with its braces; the range is not expanded into values.
  EXPECT_EQ(net->colorsets_.front()->definition_, "{1..2}");
  ASSERT_EQ(net->places_.size(), 1U);
  EXPECT_EQ(net->places_.front()->colorset_, "C");

  // A plain ANDL text under the coloured suffix is no coloured net.
  kelvor::test::writeFile(dir.file("plain.candl"), kNet);
  reader plain;
  EXPECT_THROW(plain(dir.file("plain.candl")), vesk::exc::ParseExc);
}

TEST(Reader, PnmlFilesReachThePnmlParser) {
  TempDir dir;
  kelvor::test::writeFile(
      dir.file("n.pnml"),
      "<?xml version=\"1.0\"?><pnml><net id=\"n1\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\">"
      "<page id=\"g\"><place id=\"p1\"/><transition id=\"t1\"/>"
      "<arc id=\"a1\" source=\"p1\" target=\"t1\"/></page></net></pnml>");
  reader r;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The result is kept in a variable and asserted after both captures have ended. A failing
  // ASSERT_TRUE returns from the test at once and would leave the streams captured, which breaks
  // the next capture.
  bool read = r(dir.file("n.pnml"));
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(read);
  ASSERT_EQ(r.get()->places_.size(), 1u);
  EXPECT_EQ(r.get()->places_.front()->name_, "p1");
  ASSERT_EQ(r.get()->transitions_.size(), 1u);
  // A file that is no PNML raises instead of giving an empty net.
  kelvor::test::writeFile(dir.file("x.pnml"), "<?xml version=\"1.0\"?><other/>");
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_THROW(reader()(dir.file("x.pnml")), vesk::exc::Exc);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
}

TEST(Reader, PrismFilesReachThePrismParser) {
  TempDir dir;
  kelvor::test::writeFile(dir.file("m.prism"), "ctmc\n");
  reader r;
  ASSERT_TRUE(r(dir.file("m.prism")));
  // The name is neither taken from the file name "m.prism" nor from the text, which holds only the
  // model type.
  EXPECT_EQ(r.get()->name_, "prism");
  EXPECT_TRUE(r.get()->places_.empty());
  // The PRISM parser reports its errors itself and answers false.
  kelvor::test::writeFile(dir.file("d.prism"), "dtmc\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(reader()(dir.file("d.prism")));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("dtmc not supported"), std::string::npos);
}

TEST(Reader, ParseErrorsPassThrough) {
  TempDir dir;
  kelvor::test::writeFile(dir.file("bad.andl"), "pn [n] { places: p = 1; ~ }");
  reader r;
  testing::internal::CaptureStderr();
  EXPECT_THROW(r(dir.file("bad.andl")), vesk::exc::ParseExc);
  testing::internal::GetCapturedStderr();
  // The place p was added before the parser met the stray character, and the exception does not
  // roll it back. A caller that catches the exception must not take the net for complete.
  EXPECT_EQ(r.get()->places_.size(), 1u);
}

TEST(Reader, ExampleNetsRead) {
  const char* source = std::getenv("KELVOR_SOURCE_DIR");
  // getenv returns null for an unset variable, and building a path from null is undefined, so the
  // test has to stop here.
  ASSERT_NE(source, nullptr);
  struct Example {
    const char* file;
    NetType type;
    size_t places, transitions, constants;
  };
  const std::vector<Example> examples = {
      {"philosophers3.andl", NetType::pn, 9, 6, 0}, {"philosophers5.andl", NetType::pn, 20, 15, 0},
      {"token_ring.andl", NetType::pn, 8, 12, 0},   {"kanban.andl", NetType::spn, 16, 16, 1},
      {"server.andl", NetType::gspn, 4, 3, 3},
  };
  for (const auto& e : examples) {
    reader r;
    ASSERT_TRUE(r((std::filesystem::path(source) / "examples" / e.file).string())) << e.file;
    const auto net = r.get();
    EXPECT_EQ(net->type_, e.type) << e.file;
    EXPECT_EQ(net->places_.size(), e.places) << e.file;
    EXPECT_EQ(net->transitions_.size(), e.transitions) << e.file;
    EXPECT_EQ(net->constants_.size(), e.constants) << e.file;
  }
  reader server;
  ASSERT_TRUE(server((std::filesystem::path(source) / "examples" / "server.andl").string()));
  std::vector<std::string> kinds;
  // The kind number is appended to the name: "start2" is the transition start with kind 2.
  // Comparing the whole vector also fixes the order of the transitions.
  for (const auto& t : server.get()->transitions_) kinds.push_back(t->name_ + std::to_string(int(t->type_)));
  EXPECT_EQ(kinds, (std::vector<std::string>{"arrive1", "serve1", "start2"}));
}

}  // namespace
