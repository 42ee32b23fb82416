/*
 * Both tests build Petri nets from model files and compare the numbers of places, transitions and
 * arcs with expected ones. The first parses ANDL examples directly and holds their counts in a
 * table. The second reads PNML into the common representation, converts that into a net, and
 * derives its expectations by running regular expressions over the same file. It is skipped when
 * the shared models or the PNML reader are not available.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/andl_parser/CommonNetRepr.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/andl/reader/reader.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "support/ContestModels.h"
#include "support/TempDir.h"

using kelvor::ptnet::PTNet;

namespace {

unsigned nrArcs(const PTNet& net) { return static_cast<unsigned>(net.getPTArcs().size() + net.getTPArcs().size()); }

// Without the environment variable the examples are looked for relative to the working directory.
std::filesystem::path sourceDir() {
  const char* dir = std::getenv("KELVOR_SOURCE_DIR");
  return dir ? dir : ".";
}

}  // namespace

TEST(ExampleNets, AndlExamplesBuild) {
  struct Case {
    const char* file;
    unsigned places, transitions, arcs;
  };
  const Case cases[] = {
      {"kanban.andl", 16, 16, 60}, {"philosophers3.andl", 9, 6, 36}, {"philosophers5.andl", 20, 15, 75},
      {"server.andl", 4, 3, 12},   {"token_ring.andl", 8, 12, 36},
  };
  for (const Case& c : cases) {
    vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
    vesk::functions::BisonFunctionParser parser(builder);
    const std::string path = (sourceDir() / "examples" / c.file).string();
    std::unique_ptr<PTNet> net(kelvor::ptnet::parseANDL(&parser, path));
    EXPECT_EQ(net->getNrPlaces(), c.places) << c.file;
    EXPECT_EQ(net->getNrTrans(), c.transitions) << c.file;
    EXPECT_EQ(nrArcs(*net), c.arcs) << c.file;
  }
}

// The contest's P/T nets through the interchange path. The expected counts
// come from the PNML text itself: one arc of the net model per connected
// place-transition pair and direction.
TEST(ExampleNets, ContestPTNetsBuild) {
  const std::filesystem::path shared = kelvor::test::sharedDir();
  if (shared.empty()) GTEST_SKIP() << "no shared contest models";
  const std::regex place("<place[\\s>]"), transition("<transition[\\s>]");
  // The expression needs source to stand before target inside the arc tag; the two captures are
  // the ids at its ends.
  const std::regex arc("<arc\\b[^>]*\\bsource=\"([^\"]*)\"[^>]*\\btarget=\"([^\"]*)\"");
  for (const std::string& model : kelvor::test::contestPTModels()) {
    const std::string file = (shared / "mcc" / model / "model.pnml").string();
    vesk::andl::reader read;
    try {
      read(file);
    } catch (const vesk::exc::Exc& e) {
      // Only this one message counts as a reason to skip; any other failure is thrown on. The skip
      // leaves the whole test, so the models after this one are not tried either.
      if (std::string(e.getMsg()).find("not supported yet") != std::string::npos)
        GTEST_SKIP() << "the PNML reader is not installed: " << e.getMsg();
      throw;
    }
    vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
    vesk::functions::BisonFunctionParser parser(builder);
    std::unique_ptr<PTNet> net(kelvor::ptnet::createFromCommonNetRepr(&parser, read.get()));

    const std::string text = kelvor::test::readFile(file);
    auto count = [&](const std::regex& r) {
      return static_cast<unsigned>(
          std::distance(std::sregex_iterator(text.begin(), text.end(), r), std::sregex_iterator()));
    };
    // The set merges repeated arcs with the same source and target into one. A pair and its
    // reverse stay apart, so a place that is both read from and written to by a transition gives
    // two entries.
    std::set<std::pair<std::string, std::string>> pairs;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), arc); it != std::sregex_iterator(); ++it)
      pairs.emplace((*it)[1], (*it)[2]);
    EXPECT_EQ(net->getNrPlaces(), count(place)) << file;
    EXPECT_EQ(net->getNrTrans(), count(transition)) << file;
    EXPECT_EQ(nrArcs(*net), pairs.size()) << file;
  }
}
