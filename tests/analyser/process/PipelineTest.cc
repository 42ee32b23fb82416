/*
 * Runs the IDD and ZBDD analyses on small nets and checks the lines they print, the exceptions
 * they raise and the number of net interfaces they build. prepare takes an analysis through its
 * option and initialisation stages, after which a test calls doProcess and searches the captured
 * text. Capturing starts before prepare, because the stages may print too, and both streams have
 * to be fetched again before the test ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyser/process/IddRSBased.h"
#include "analyser/process/ZbddRSBased.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/idd/Idd.h"
#include "common/zbdd/Zbdd.h"
#include "support/TempDir.h"

namespace {

// t1 and t2 have the same effect; from p=1 both lead to q=1, t3 leads back.
const char* kTwinNet =
    "pn [twins]\n{\nplaces:\n  p = 1;\n  q = 0;\ntransitions:\n"
    "  t1 : [p >= 1] : [p - 1] & [q + 1];\n"
    "  t2 : [p >= 1] : [p - 1] & [q + 1];\n"
    "  t3 : [q >= 1] : [q - 1] & [p + 1];\n}\n";

// Runs the stages as the entry point does, up to and including doInit.
template <class Analysis>
bool prepare(Analysis& analysis, std::vector<std::string> args) {
  args.insert(args.begin(), "kelvor");
  args.push_back("--memory-dd=0");
  // The pointers are taken only after both insertions: growing the vector could move the strings
  // and leave earlier pointers dangling.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  // The chain stops at the first stage that returns false, so no stage runs on top of a failed
  // one.
  return analysis.registerOptions(analysis.getRegistry()) &&
         analysis.parseOptions(analysis.getRegistry(), static_cast<int>(argv.size()), argv.data()) &&
         analysis.checkOptions() && analysis.doInit();
}

// The reachable markings (p,q) are (1,0) and (0,1), hence 2 states. The first enables t1 and t2,
// the second t3, hence 3 transitions; counting the merged pair once would give 2.
TEST(Pipeline, MergedTransitionsCountWithTheirMultiplicity) {
  kelvor::test::TempDir dir;
  kelvor::test::writeFile(dir.file("twins.andl"), kTwinNet);
  kelvor::process::IddRSBased analysis;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(prepare(analysis, {"--net-file=" + dir.file("twins.andl"), "--mcc-mode"}));
  analysis.doProcess();
  vesk::idd::Idd::done();
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("-> reachability set: #nodes "), std::string::npos) << out;
  EXPECT_NE(out.find("\nSTATE_SPACE STATES 2 TECHNIQUES"), std::string::npos) << out;
  EXPECT_NE(out.find("\nSTATE_SPACE MAX_TOKEN_PER_MARKING 1 TECHNIQUES"), std::string::npos) << out;
  EXPECT_NE(out.find("\nSTATE_SPACE TRANSITIONS 3 TECHNIQUES"), std::string::npos) << out;
}

TEST(Pipeline, InterruptedGenerationReportsTheLastComputedSet) {
  kelvor::process::IddRSBased analysis;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(prepare(analysis, {"--net-file=" KELVOR_EXAMPLES "/kanban.andl"}));
  // Set after prepare, so that it is doProcess that meets the interrupt and not the
  // initialisation.
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW(analysis.doProcess(), vesk::exc::InterruptExc);
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  const auto timer = out.find("\nRS generation: ");
  const auto last = out.find("\n-> last computed set: #nodes ");
  // Both positions are asserted first because npos is the largest value: a missing last line would
  // otherwise pass the comparison below.
  ASSERT_NE(timer, std::string::npos) << out;
  ASSERT_NE(last, std::string::npos) << out;
  EXPECT_LT(timer, last);
  EXPECT_EQ(out.find("-> reachability set"), std::string::npos) << out;
}

TEST(Pipeline, ScaledInitialMarkingMustNotOverflow) {
  kelvor::test::TempDir dir;
  kelvor::test::writeFile(dir.file("big.andl"),
                          "pn [big]\n{\nplaces:\n  p = 3;\ntransitions:\n  t : [p >= 1] : [p - 1];\n}\n");
  kelvor::process::IddRSBased big;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Scaling gives p = 3 * 2147483647 = 6442450941 tokens, beyond a 32-bit integer. prepare still
  // succeeds; the error is expected from doProcess and has to name the place.
  ASSERT_TRUE(prepare(big, {"--net-file=" + dir.file("big.andl"), "--multiply-m0=2147483647"}));
  try {
    big.doProcess();
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_NE(std::string(e.what()).find("place p exceed"), std::string::npos) << e.what();
  }
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
}

TEST(Pipeline, UnreadablePnmlIsAnError) {
  kelvor::test::TempDir dir;
  // The text breaks off inside the page element, so it is not well-formed XML, and the error
  // already surfaces in prepare.
  kelvor::test::writeFile(dir.file("bad.pnml"), "<pnml><net id=\"n\" type=\"x\"><page id=\"p\">");
  kelvor::process::IddRSBased analysis;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_ANY_THROW(prepare(analysis, {"--net-file=" + dir.file("bad.pnml")}));
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
}

// With p = 2 and q empty, t moves one token at a time: (2,0), (1,1), (0,2). That makes 3 states
// and 2 firings. The place q has no initialMarking element and so also covers the default of zero.
TEST(Pipeline, PlainPnmlIsAnalysed) {
  kelvor::test::TempDir dir;
  kelvor::test::writeFile(
      dir.file("n.pnml"),
      "<?xml version=\"1.0\"?>\n<pnml xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\">\n"
      "<net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><name><text>n</text></name>\n"
      "<page id=\"pg\">\n"
      "<place id=\"p\"><name><text>p</text></name><initialMarking><text>2</text></initialMarking></place>\n"
      "<place id=\"q\"><name><text>q</text></name></place>\n"
      "<transition id=\"t\"><name><text>t</text></name></transition>\n"
      "<arc id=\"a1\" source=\"p\" target=\"t\"/><arc id=\"a2\" source=\"t\" target=\"q\"/>\n"
      "</page></net></pnml>\n");
  kelvor::process::IddRSBased analysis;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(prepare(analysis, {"--net-file=" + dir.file("n.pnml"), "--mcc-mode"}));
  analysis.doProcess();
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("(NrP: 2  NrTr: 1 NrArc: 2)"), std::string::npos) << out;
  EXPECT_NE(out.find("\nSTATE_SPACE STATES 3 TECHNIQUES"), std::string::npos) << out;
  EXPECT_NE(out.find("\nSTATE_SPACE TRANSITIONS 2 TECHNIQUES"), std::string::npos) << out;
}

// The steps of a run share the net interface; a second one is built only
// for a step whose algorithm needs another transition ordering. One run per
// process: the registries are process-wide.
struct InterfaceCase {
  const char* name;
  bool zbdd;
  // An @ stands for the temporary directory, whose path is not known when the table is built.
  std::vector<std::string> args;
  // The value netInterfacesBuilt has to return after the run.
  std::size_t built;
  const char* expected;
};

class NetInterfaceSharing : public testing::TestWithParam<InterfaceCase> {};

// The analysis and its decision diagram type are separate parameters because done is a static
// function of the latter. All three input files are written for every case, whether its arguments
// name them or not.
template <class Analysis, class DD>
void expectInterfacesBuilt(const std::vector<std::string>& args, std::size_t built, const std::string& expected) {
  kelvor::test::TempDir dir;
  kelvor::test::writeFile(dir.file("twins.andl"), kTwinNet);
  kelvor::test::writeFile(dir.file("f.ctl"), "EF q > 0;\n");
  kelvor::test::writeFile(dir.file("k.ctl"), "EF Pm4 > 0;\n");
  std::vector<std::string> all;
  for (std::string a : args) {
    const auto at = a.find("@");
    // Only the first @ of an argument is replaced, so --net-file=@twins.andl becomes the full path
    // of the file in dir. The loop works on a copy, as the parameters of the case are const.
    if (at != std::string::npos) a.replace(at, 1, dir.file(""));
    all.push_back(a);
  }
  Analysis analysis;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(prepare(analysis, all));
  analysis.doProcess();
  DD::done();
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(analysis.netInterfacesBuilt(), built);
  EXPECT_NE(out.find(expected), std::string::npos) << out;
}

TEST_P(NetInterfaceSharing, BuiltOncePerTransitionOrdering) {
  const InterfaceCase& c = GetParam();
  // The template arguments have to be known at compile time, so the flag picks between two
  // instantiations.
  if (c.zbdd)
    expectInterfacesBuilt<kelvor::process::ZbddRSBased, vesk::zbdd::Zbdd>(c.args, c.built, c.expected);
  else
    expectInterfacesBuilt<kelvor::process::IddRSBased, vesk::idd::Idd>(c.args, c.built, c.expected);
}

const char* const kPhil = "--net-file=" KELVOR_EXAMPLES "/philosophers3.andl";
const char* const kProps = "--mcc-file=" KELVOR_FIXTURES "/philosophers3-properties.xml";

// CtlOnOtherOrdering is the one row that expects 2 interfaces; CtlOnSameOrdering sets both
// algorithm options to 1 and gets by with a single one. The name of a row becomes part of the
// test's name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Pipeline, NetInterfaceSharing,
    testing::Values(
        InterfaceCase{"StateSpaceLines",
                      false,
                      {"--net-file=@twins.andl", "--mcc-mode"},
                      1,
                      "\nSTATE_SPACE TRANSITIONS 3 TECHNIQUES"},
        InterfaceCase{"WithAnalyses",
                      false,
                      {"--net-file=@twins.andl", "--mcc-mode", "--state-transitions", "--dead-check"},
                      1,
                      "\nSTATE_SPACE TRANSITIONS 3 TECHNIQUES"},
        InterfaceCase{"ContestFile", false, {kPhil, "--mcc-mode", kProps}, 1, "\nFORMULA "},
        InterfaceCase{"ContestFileZbdd", true, {kPhil, "--mcc-mode", kProps}, 1, "\nFORMULA "},
        InterfaceCase{"Ctl", false, {"--net-file=@twins.andl", "--ctl-file=@f.ctl"}, 1, "-> the formula is TRUE"},
        // Breadth-first search keeps the run's ordering, saturation brings its own.
        InterfaceCase{
            "CtlOnOtherOrdering",
            false,
            {"--net-file=" KELVOR_EXAMPLES "/kanban.andl", "--ctl-file=@k.ctl", "--rs-algorithm=1", "--trans-order=1"},
            2,
            "-> the formula is TRUE"},
        InterfaceCase{"CtlOnSameOrdering",
                      false,
                      {"--net-file=@twins.andl", "--ctl-file=@f.ctl", "--rs-algorithm=1", "--ctl-rs-algorithm=1"},
                      1,
                      "-> the formula is TRUE"}),
    [](const testing::TestParamInfo<InterfaceCase>& info) { return std::string(info.param.name); });

// The options given here only tune a stochastic analysis, and --steady-state=0 switches its
// request off. The run must therefore print the reachability set and no mention of a Markov chain.
TEST(Pipeline, StochasticOptionsWithoutARequestLeaveTheBasePipeline) {
  kelvor::process::IddRSBased run;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(prepare(run, {"--net-file=" KELVOR_EXAMPLES "/kanban.andl", "--sim-runs=3", "--print-results",
                            "--steady-state=0", "--lin-solver=3", "--seed=4"}));
  run.doProcess();
  vesk::idd::Idd::done();
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("-> reachability set: #nodes "), std::string::npos) << out;
  EXPECT_EQ(out.find("Markov chain"), std::string::npos) << out;
}

}  // namespace
