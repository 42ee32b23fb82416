/*
 * Reads whole PNML models through the parser into a simple_net_builder and checks the size of the
 * net that comes out. For the shared contest models the expected counts come from the raw text, by
 * counting start tags, so parser and check do not rely on each other. The other test generates its
 * model and therefore runs without the shared directory. Both go through readNet(), which also
 * checks the parser's console output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PhilosophersNet.h"
#include "common/andl/Net.h"
#include "common/andl/simple_net_builder.h"
#include "common/pnml/parser.h"
#include "common/xml/xml_parser.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Start tags of exactly that name, counted in the raw text.
unsigned countTags(const std::string& text, const std::string& name) {
  // "<place" is also the start of "<places>", so the character after the name has to end it: '>',
  // '/' or white space. A match at the very end of the text is not counted.
  const std::string open = "<" + name;
  unsigned n = 0;
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    const char next = at + open.size() < text.size() ? text[at + open.size()] : '\0';
    // The cast matters because isspace is undefined for negative values, which a plain char can
    // have in UTF-8 text.
    if (next == '>' || next == '/' || std::isspace(static_cast<unsigned char>(next))) ++n;
  }
  return n;
}

std::shared_ptr<vesk::andl::Net> readNet(const std::string& file) {
  vesk::andl::simple_net_builder b;
  testing::internal::CaptureStdout();
  const bool ok = vesk::pnml::parser(b).parse(file);
  // The comparison is exact, so any change of the parser's messages has to be repeated here,
  // spelling included.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "parse successfull\nnet created successfully\n");
  EXPECT_TRUE(ok);
  return b.get();
}

std::string summary(const vesk::andl::Net& net) {
  // Three ten-digit numbers and the fixed text need about 53 characters, so nothing is cut off.
  char line[128];
  std::snprintf(line, sizeof line, "(NrP: %u  NrTr: %u NrArc: %u)", static_cast<unsigned>(net.places_.size()),
                static_cast<unsigned>(net.transitions_.size()), net.nrArcs());
  return line;
}

TEST(PnmlContestModels, EveryModelReadsWithTheCountsOfItsFile) {
  const fs::path shared = kelvor::test::sharedDir();
  if (shared.empty()) GTEST_SKIP() << "no shared contest models";
  std::vector<fs::path> models;
  for (const auto& entry : fs::directory_iterator(shared / "mcc")) {
    if (fs::exists(entry.path() / "model.pnml")) models.push_back(entry.path());
  }
  // A directory iterator has no defined order; sorting keeps the printed report stable.
  std::sort(models.begin(), models.end());
  // A shared directory without a single model is a failure, while a missing one skips the test.
  ASSERT_FALSE(models.empty());
  for (const fs::path& dir : models) {
    SCOPED_TRACE(dir.filename().string());
    const std::string file = (dir / "model.pnml").string();
    const std::string text = kelvor::test::readFile(file);
    const auto net = readNet(file);
    // The directory name tells the kind of net: "-PT-" marks a place/transition net, and the rest
    // are taken as coloured.
    const bool pt = dir.filename().string().find("-PT-") != std::string::npos;
    EXPECT_EQ(net->type_, pt ? vesk::andl::NetType::pn : vesk::andl::NetType::colpn);
    EXPECT_EQ(net->places_.size(), countTags(text, "place"));
    EXPECT_EQ(net->transitions_.size(), countTags(text, "transition"));
    EXPECT_EQ(net->nrArcs(), countTags(text, "arc"));
    // Each unit element must become one coarse place.
    EXPECT_EQ(net->coarse_.size(), countTags(text, "unit"));
    if (pt) {
      std::printf("\nNet: %s\n%s\n\n", net->name_.c_str(), summary(*net).c_str());
    } else {
      EXPECT_FALSE(net->colorsets_.empty());
      for (const auto& p : net->places_) EXPECT_FALSE(p->colorset_.empty()) << p->name_;
    }
    // The property files are read after the net, as a contest run does.
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() != ".xml") continue;
      vesk::xml::xml_parser properties;
      EXPECT_NO_THROW(properties.parse(entry.path().string())) << entry.path();
      // ASSERT, because the next line dereferences the pointer.
      ASSERT_NE(properties.get(), nullptr);
      EXPECT_EQ(properties.get()->name, "property-set");
    }
  }
}

TEST(PnmlContestModels, ThousandPhilosophersRead) {
  kelvor::test::TempDir dir;
  const std::string file = dir.file("Philosophers-PT-001000.pnml");
  kelvor::test::writeFile(file, kelvor::test::philosophersPnml(1000));
  const auto net = readNet(file);
  // 5 * 1000 places, 5 * 1000 transitions and 16 * 1000 arcs.
  EXPECT_EQ(summary(*net), "(NrP: 5000  NrTr: 5000 NrArc: 16000)");
  EXPECT_EQ(net->name_, "Philosophers_PT_1000");
  EXPECT_EQ(net->places_.front()->marking_, "1");
}

}  // namespace
