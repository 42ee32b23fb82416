/*
 * Repeats the analyses with the set-based diagrams and compares their printed verdicts with the
 * explicit oracle. AnalysedNet supplies the net, the orderings, the function builder and the
 * states; ZbddRun builds its own dictionary, diagram interface, algorithm and reachability set
 * from them, and run() feeds these to an analysis option. The nets used here must never hold more
 * than one token on a place.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "AnalysedNet.h"
#include "NetTexts.h"
#include "analyser/analyses/ZbddAnalysisOptions.h"
#include "analyser/dd_alg/ZbddReachAlgos.h"
#include "analyser/options/OptionsRegistry.h"
#include "common/zbdd/Zbdd.h"
#include "support/TempDir.h"

using namespace kelvor::test;
using namespace kelvor::options;
using namespace kelvor::analyses;
using ZNetDD = kelvor::net_dd::ZbddNetDDInterface;
using ZCfg = kelvor::ptnet_zbdd::PTNetZbddConfig;

namespace {

// The 1-bounded variant on the orderings of an analysed net (whose
// explicit states are the oracle).
struct ZbddRun {
  // Members are destroyed in reverse order, so the diagrams m0 and rs go first and the dictionary
  // they were built with goes last.
  std::unique_ptr<vesk::dd::BasicDictionary> dict;
  std::unique_ptr<ZNetDD> netDD;
  std::unique_ptr<kelvor::dd_alg::ReachAlgo<ZNetDD>> algo;
  vesk::zbdd::Zbdd m0, rs;
  // Uses the net, orderings and builder of n by reference, so n must outlive this object.
  // Zbdd::init needs the dictionary and has to run before makeDD creates the first diagram.
  explicit ZbddRun(AnalysedNet& n) {
    dict = ZCfg::genDict(*n.plOrder);
    vesk::zbdd::Zbdd::init(dict.get(), vesk::zbdd::ZbddInit{1000000, 19, 15, 8, 8, 6, 6});
    netDD = std::make_unique<ZNetDD>(*n.net, *n.plOrder, *n.trOrder, *n.builder, true);
    algo = std::make_unique<kelvor::dd_alg::SingleFireSatReach<ZNetDD>>(*netDD, 100000);
    m0 = ZCfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*n.net), *n.net, 1);
    rs = algo->fwdReach(m0);
    // Done after fwdReach and before any run(), so the interface has the reachability set when an
    // analysis starts.
    netDD->assignRS(rs);
  }
  std::string run(DDAnalysisOption<ZNetDD>& opt) {
    std::ostringstream out;
    opt.analyze(m0, rs, *algo, out);
    return out.str();
  }
};

TEST(ZbddVariant, AnalysesAgreeWithTheOracle) {
  // The two constants are wrapped in std::string so that the braced list has one element type.
  // kTwins would not fit here, as it starts with two tokens on p.
  for (const std::string& text : {ringText(4, 1), std::string(kTwoTerminals), std::string(kChain)}) {
    auto n = AnalysedNet::fromAndl(text);
    ZbddRun z(*n);
    // The verdicts below rest on this set, so a wrong count ends the test. The three nets have 4,
    // 5 and 6 states.
    ASSERT_EQ(vesk::zbdd::getStateNr(z.rs).toString(false), std::to_string(n->states.size()));
    DDMaxAnalysis<ZNetDD> maxVal("max-val", "Max-vals");
    EXPECT_EQ(z.run(maxVal), "-> maximal tokens value: " + std::to_string(n->maxToken()) + "\n\n");
    DDMaxStateAnalysis<ZNetDD> maxState("max-state");
    // This is where the nets differ: kChain can hold a token on x beside the one on c or d, so its
    // largest sum is 2, against 1 for the others.
    EXPECT_EQ(z.run(maxState), "-> maximal # of tokens per marking: " + std::to_string(n->maxSum()) + "\n\n");
    DDStateTransitionsAnalysis<ZNetDD> st("state-transitions");
    EXPECT_EQ(z.run(st), "-> #state transitions: " + std::to_string(n->edgeCount()) + "\n\n");
    const bool dead = !n->deadIdx().empty();
    DDCheckRev<ZNetDD> rev("rev-check");
    // Dead states are asked first because they have their own message, although they also rule out
    // reversibility. The ring is reversible; kTwoTerminals has no dead state but never returns to
    // its start.
    EXPECT_EQ(z.run(rev), dead              ? "-> not reversible: dead states are reachable\n\n"
                          : n->reversible() ? "-> the net is reversible\n\n"
                                            : "-> the net is not reversible\n\n");
    TempDir dir;
    DDCheckDead<ZNetDD> deadCheck("dead-check", "Dead-states", "Dead-trace");
    OptionsRegistry reg;
    reg.registerOption(&deadCheck);
    reg.getOption("Dead-trace")->onParse(dir.file("trace").c_str());
    EXPECT_EQ(z.run(deadCheck), dead ? "-> dead states are reachable\n\n" : "-> no reachable dead states\n\n");
    if (text == kChain) {
      // The same trace as the interval diagrams must give, including the choice of bc2 over bc.
      EXPECT_EQ(readFile(dir.file("trace")), "ab (ab)\nbc2 (bc2)\ncd (cd)\n");
    }
    DDAnalyzeTerSCCs<ZNetDD> t("terminal-sccs", "enum-term-sccs", "tsccs-rev-check", "live-net-check", "Live-trans",
                               "Not-live-trans");
    reg.registerOption(&t);
    // The check is a switch without a value, so the parsed text is empty. It must be set before
    // onCheck and the run.
    reg.getOption("live-net-check")->onParse("");
    std::vector<Option*> missing;
    std::ostringstream err;
    t.onCheck(err, missing);
    // Each branch is met by one of the nets: kChain has dead states, the ring is live, and
    // kTwoTerminals is not live although it has no dead state.
    EXPECT_EQ(z.run(t), dead                        ? "-> not live: dead states are reachable\n\n"
                        : n->notLiveTrans().empty() ? "-> the net is live\n\n"
                                                    : "-> the net is not live\n\n");
  }
}

}  // namespace
