/*
 * Checks the leakage analysis, which walks a net from its init place, labels places with track
 * numbers and derives a type for each transition from them. Nets are written as ANDL text, parsed,
 * and analysed with standard output captured; the tests compare the printed report or the message
 * of the exception. Place kinds and step distances come from names, so the names in the nets are
 * part of the input. The last test runs analyzers through the manager, which reports on standard
 * error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_structural_analysis/LeakageAnalyzer.h"
#include "analyser/net/ptnet_structural_analysis/PTNetStructuralAnalysisManager.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "support/TempDir.h"

using kelvor::ptnet::LeakageAnalyzer;
using kelvor::ptnet::PTNet;
using kelvor::ptnet::PTNetBasicMarking;

namespace {

// The parser reads from a file, so the text goes through a temporary directory that lives until
// the function returns, after parsing has finished. The caller owns the net.
std::unique_ptr<PTNet> net(const std::string& body) {
  vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
  vesk::functions::BisonFunctionParser parser(builder);
  kelvor::test::TempDir dir;
  const std::string file = dir.file("net.andl");
  kelvor::test::writeFile(file, "pn [n] { " + body + " }");
  return std::unique_ptr<PTNet>(kelvor::ptnet::parseANDL(&parser, file));
}

// A step "name : : [from - 1] & [to + 1] ;".
std::string step(const std::string& name, const std::string& from, const std::string& to) {
  return name + " : : [" + from + " - 1] & [" + to + " + 1] ; ";
}

// The analysis' standard output; failures are returned in `failure`.
std::string analyze(const PTNet& n, std::string* failure = nullptr) {
  PTNetBasicMarking m0(n);
  LeakageAnalyzer analyzer(true);
  // The capture must be ended before another one starts, as gtest allows one per stream. Catching
  // the exception below makes sure that a failed analysis still reaches the call that ends it.
  testing::internal::CaptureStdout();
  try {
    EXPECT_TRUE(analyzer.analyzeNet(n, m0));
  } catch (const vesk::exc::Exc& e) {
    // Without a place to put the message, a failure of the analysis is a failure of the test.
    if (!failure)
      ADD_FAILURE() << e.what();
    else
      *failure = e.getMsg();
  }
  return testing::internal::GetCapturedStdout();
}

const std::string chainBody =
    "places: A_INIT = 1; B = 0; C = 0; D_FINAL = 1; transitions: " + step("stepShort1", "A_INIT", "B") +
    step("stepShort2", "B", "C") + step("stepShort3", "C", "D_FINAL");

}  // namespace

TEST(LeakageAnalyzer, ChainIsOneTrack) {
  auto n = net(chainBody);
  // There is no fork, so label 1 of the init place is passed along to all four places, and the
  // three steps stay inside one track.
  EXPECT_EQ(analyze(*n),
            "\nplace labels:\nA_INIT = 1\nB = 1\nC = 1\nD_FINAL = 1\n"
            "\ntransition types:\nstepShort1 = block\nstepShort2 = block\nstepShort3 = block\n"
            "\nplace statistics:\nlabel = count:\n1 = 4\n"
            "\ntransition statistics:\ntype:\tstep(count)\nblock:\tshort(3)\n");
}

// A fork into tracks 2 and 3 that meet again at a join place. Steps with two
// inputs take the type the walk connected their tracks with, else leak.
TEST(LeakageAnalyzer, ForkAndJoin) {
  // The fork at label 1 gives A the label 2 and B the label 3, and the join place starts label 4,
  // which E_FINAL inherits; Z is not reached and keeps 0. Two inputs decide a type: F_FORK with A
  // is fork, A with B leak, A with J_JOIN join, I_INIT with F_FORK track. Three inputs give
  // unknown. The distance is counted apart from the type, so "stepShor", which lacks the full
  // prefix, is a block step of unknown distance.
  auto n = net("places: I_INIT = 1; F_FORK = 1; A = 0; B = 0; J_JOIN = 1; E_FINAL = 1; Z = 0; transitions: " +
               step("stepShortIF", "I_INIT", "F_FORK") + step("stepShortFA", "F_FORK", "A") +
               step("stepShortFB", "F_FORK", "B") + step("stepShortAJ", "A", "J_JOIN") +
               step("stepShortBJ", "B", "J_JOIN") + step("stepShortJE", "J_JOIN", "E_FINAL") +
               "stepShortLoop : : [A - 1] & [A + 1] ; stepShortSink : : [B - 1] ; stepMediumSink : : [A - 1] ; " +
               step("stepShor", "A", "B") +
               "stepLongFA : : [F_FORK - 1] & [A - 1] & [E_FINAL + 1] ; "
               "stepMediumAB : : [A - 1] & [B - 1] & [E_FINAL + 1] ; "
               "bridge : : [A - 1] & [J_JOIN - 1] & [E_FINAL + 1] ; "
               "stepMediumIF : : [I_INIT - 1] & [F_FORK - 1] & [E_FINAL + 1] ; "
               "many : : [A - 1] & [B - 1] & [I_INIT - 1] & [E_FINAL + 1] ; ");
  EXPECT_EQ(analyze(*n),
            "\nplace labels:\nI_INIT = 1\nF_FORK = 1\nA = 2\nB = 3\nJ_JOIN = 4\nE_FINAL = 4\nZ = 0\n"
            "\ntransition types:\nstepShortIF = block\nstepShortFA = block\nstepShortFB = block\n"
            "stepShortAJ = block\nstepShortBJ = block\nstepShortJE = block\nstepShortLoop = final\n"
            "stepShortSink = block\nstepMediumSink = block\nstepShor = block\nstepLongFA = fork\n"
            "stepMediumAB = leak\nbridge = join\nstepMediumIF = track\nmany = unknown\n"
            "\nplace statistics:\nlabel = count:\n0 = 1\n1 = 2\n2 = 1\n3 = 1\n4 = 2\n"
            "\ntransition statistics:\ntype:\tstep(count)\n"
            "unknown:\tunknown(1)\ntrack:\tmedium(1)\nfork:\tlong(1)\njoin:\tunknown(1)\nleak:\tmedium(1)\n"
            "block:\tunknown(1)\tshort(7)\tmedium(1)\nfinal:\tshort(1)\n");
}

// A normal place with two successors: a successor that an unforked track
// already labelled is a leak; a forked one takes the larger label, and a
// forked join place records the join.
TEST(LeakageAnalyzer, TwoSuccessorsOfANormalPlace) {
  struct Case {
    const char* what;
    std::string body;
    std::string labels, types;
  };
  // Each case completes this place list with its own final place and, where needed, a join place,
  // so the text stays open after the last semicolon.
  const std::string head = "places: S_INIT = 1; F_FORK = 1; A = 0; B = 0; X = 0; ";
  const std::string fork =
      step("stepShort1", "S_INIT", "F_FORK") + step("stepShort2", "F_FORK", "A") + step("stepShort3", "F_FORK", "B");
  // In the first case A labels X with 2, and B, on track 3, then finds it taken: X keeps 2, and Y
  // gets 3, so "meet" joins different tracks and is a leak. In the second case both A and B have
  // two successors. X ends with the larger label 3, which makes "bx" a track and "ax" a leak.
  // END_FINAL stays 0 in the first case because no short step leads to it.
  const std::vector<Case> cases = {
      {"leak into an unforked track",
       head + "Y = 0; END_FINAL = 1; transitions: " + fork + step("stepShort4", "A", "X") +
           step("stepShort5", "B", "X") + step("stepShort6", "B", "Y") +
           "meet : : [X - 1] & [Y - 1] & [END_FINAL + 1] ; twin : : [A - 1] & [X - 1] & [END_FINAL + 1] ; ",
       "S_INIT = 1\nF_FORK = 1\nA = 2\nB = 3\nX = 2\nY = 3\nEND_FINAL = 0\n", "meet = leak\ntwin = track\n"},
      {"forked successors",
       head + "J_JOIN = 1; END_FINAL = 1; transitions: " + fork + step("stepShort4", "A", "X") +
           step("stepShort5", "A", "J_JOIN") + step("stepShort6", "B", "X") + step("stepShort7", "B", "J_JOIN") +
           step("stepShort8", "J_JOIN", "END_FINAL") +
           "bj : : [B - 1] & [J_JOIN - 1] & [END_FINAL + 1] ; bx : : [B - 1] & [X - 1] & [END_FINAL + 1] ; "
           "ax : : [A - 1] & [X - 1] & [END_FINAL + 1] ; ",
       "S_INIT = 1\nF_FORK = 1\nA = 2\nB = 3\nX = 3\nJ_JOIN = 4\nEND_FINAL = 4\n",
       "bj = join\nbx = track\nax = leak\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto n = net(c.body);
    const std::string out = analyze(*n);
    // The blank line after the labels closes the section, so the complete label list has to match.
    // The types are searched for as a run of lines, which leaves out the short steps.
    EXPECT_NE(out.find("\nplace labels:\n" + c.labels + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find(c.types), std::string::npos) << out;
  }
}

TEST(LeakageAnalyzer, NetsOfTheWrongShapeFail) {
  struct Case {
    const char* what;
    std::string body;
    std::string failure;
  };
  const std::string fail = "Analysis failed: ";
  // The neighbor count in the messages is one more than the number of successors: a fork with one
  // successor reports 2, a normal place with three reports 4. Long steps and steps without an
  // output add nothing, so those cases report 1. In the first three cases the number is that of
  // marked places of the kind: A_INIT = 0 is not an init place, and X_FINAL_FORK, though marked,
  // does not count as a final place.
  const std::vector<Case> cases = {
      {"two init places", "places: A_INIT = 1; B_INIT = 2; D_FINAL = 1;", fail + "2 init places were found.\n"},
      {"no init place", "places: A_INIT = 0; D_FINAL = 1;", fail + "0 init places were found.\n"},
      {"unmarked final place", "places: A_INIT = 1; D_FINAL = 0; X_FINAL_FORK = 1;",
       fail + "0 final places were found.\n"},
      {"fork with one successor",
       "places: I_INIT = 1; F_FORK = 1; A = 0; E_FINAL = 1; transitions: " + step("stepShort1", "I_INIT", "F_FORK") +
           step("stepShort2", "F_FORK", "A"),
       fail + "fork node found with 2 short-distance neighbors, please check 'F_FORK'\n"},
      {"normal place with three successors",
       "places: I_INIT = 1; N = 0; A = 0; B = 0; C = 0; E_FINAL = 1; transitions: " +
           step("stepShort1", "I_INIT", "N") + step("stepShort2", "N", "A") + step("stepShort3", "N", "B") +
           step("stepShort4", "N", "C"),
       fail + "norm node found with 4 short-distance neighbors, please check 'N'\n"},
      {"init place with two successors",
       "places: I_INIT = 1; A = 0; B = 0; E_FINAL = 1; transitions: " + step("stepShort1", "I_INIT", "A") +
           step("stepShort2", "I_INIT", "B"),
       fail + "init node found with 3 short-distance neighbors, please check 'I_INIT'\n"},
      {"init place with only a long step",
       "places: I_INIT = 1; A = 0; E_FINAL = 1; transitions: " + step("stepLong1", "I_INIT", "A"),
       fail + "init node found with 1 short-distance neighbors, please check 'I_INIT'\n"},
      {"final place with a successor",
       "places: I_INIT = 1; E_FINAL = 1; A = 0; transitions: " + step("stepShort1", "I_INIT", "E_FINAL") +
           step("stepShort2", "E_FINAL", "A"),
       fail + "final node found with 2 short-distance neighbors, please check 'E_FINAL'\n"},
      {"join place without short steps",
       "places: I_INIT = 1; J_JOIN = 1; E_FINAL = 1; transitions: " + step("stepShort1", "I_INIT", "J_JOIN") +
           "stepShort2 : : [J_JOIN - 1] ; ",
       fail + "join node found with 1 short-distance neighbors, please check 'J_JOIN'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto n = net(c.body);
    std::string failure;
    // A failing analysis must print nothing at all, not even a partial report.
    EXPECT_EQ(analyze(*n, &failure), "");
    EXPECT_EQ(failure, c.failure);
  }
}

// Names decide kinds only for marked places and only by their first match;
// a step kind needs the whole prefix.
TEST(LeakageAnalyzer, NamesAndMarkings) {
  // B_INIT has no token, so it is a normal place and there is still a single init place.
  // "stepShor" and "stepMediumX" are not short steps, so the walk stops at B_INIT and C_FINAL
  // keeps label 0; both still appear in the statistics as block steps.
  auto n = net("places: A_INIT = 1; B_INIT = 0; C_FINAL = 1; transitions: " + step("stepShort", "A_INIT", "B_INIT") +
               step("stepShor", "B_INIT", "C_FINAL") + step("stepMediumX", "B_INIT", "C_FINAL"));
  const std::string out = analyze(*n);
  EXPECT_NE(out.find("\nplace labels:\nA_INIT = 1\nB_INIT = 1\nC_FINAL = 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("block:\tunknown(1)\tshort(1)\tmedium(1)\n"), std::string::npos) << out;
}

// Three forks in a ring relabel every round with ever longer labels; past
// 64 bits the labels would wrap and merge unrelated tracks.
TEST(LeakageAnalyzer, GrowingLabelsStopTheAnalysis) {
  // The ring runs F1, A1, F2, A2, F3, A3 and back to F1. The B places lead nowhere; they give each
  // fork the second successor it needs, since a fork with one successor fails for another reason.
  // The walk cannot settle, because each return to F1 brings a new label, so the expected end is
  // the overflow check.
  std::string body = "places: I_INIT = 1; E_FINAL = 1; ";
  for (const char* f : {"1", "2", "3"}) body += std::string("F") + f + "_FORK = 1; A" + f + " = 0; B" + f + " = 0; ";
  body += "transitions: " + step("stepShortI", "I_INIT", "F1_FORK");
  for (const char* f : {"1", "2", "3"}) {
    const std::string fork = std::string("F") + f + "_FORK";
    body += step("stepShortA" + std::string(f), fork, std::string("A") + f) +
            step("stepShortB" + std::string(f), fork, std::string("B") + f);
  }
  body += step("stepShortN1", "A1", "F2_FORK") + step("stepShortN2", "A2", "F3_FORK") +
          step("stepShortN3", "A3", "F1_FORK");
  auto n = net(body);
  std::string failure;
  EXPECT_EQ(analyze(*n, &failure), "");
  EXPECT_EQ(failure, "Analysis failed: track labels exceed 64 bits, please check 'F1_FORK'\n");
}

TEST(LeakageAnalyzer, LogsTheWalkAtLevel3) {
  // The level is global, so it is set back to 0 below to keep later tests quiet.
  vesk::aux::loglevel() = 3;
  auto n = net(chainBody);
  // Started after the net is parsed, so the log holds the analysis alone. analyze captures
  // standard output itself, which does not clash because this is the other stream.
  testing::internal::CaptureStderr();
  analyze(*n);
  const std::string log = testing::internal::GetCapturedStderr();
  vesk::aux::loglevel() = 0;
  for (const char* line : {"starting analysis\n", "place A_INIT\n", "post trans: 1\n", "init\n", "place D_FINAL\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
}

namespace {

class Refusing : public kelvor::ptnet::BasePTNetStructuralAnalyzer {
 public:
  using BasePTNetStructuralAnalyzer::BasePTNetStructuralAnalyzer;
  // Reports failure without throwing, which leaves the reaction to the manager. The flag given to
  // the inherited constructor decides it: with false the run goes on, with true it ends in an
  // exception.
  bool analyzeNet(const PTNet&, const kelvor::ptnet::PTNetMarking&) override { return false; }
  std::string getDesc() const override { return "refuse"; }
};

}  // namespace

TEST(StructuralAnalysisManager, ReportsOnTheErrorStream) {
  auto n = net(chainBody);
  PTNetBasicMarking m0(*n);
  {
    kelvor::ptnet::PTNetStructuralAnalysisManager m;
    // A null analyzer leaves no trace in the expected output, and the ones added after it still
    // run.
    m.addAnalyzer(nullptr);
    m.addAnalyzer(std::make_shared<Refusing>(false));
    m.addAnalyzer(std::make_shared<LeakageAnalyzer>(true));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    m.analyzeNet(*n, m0);
    // The refusing analyzer prints its description without "ok", and the next one runs all the
    // same. The report of the leakage analysis goes to standard output, so it is checked
    // separately.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "refuse\n\ntry to detect leakage transitions\nok\n\n");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("block:\tshort(3)\n"), std::string::npos);
  }
  kelvor::ptnet::PTNetStructuralAnalysisManager m;
  // This one is built with true, so its refusal must stop the run before the leakage analyzer
  // starts; the error stream then holds its description and nothing more.
  m.addAnalyzer(std::make_shared<Refusing>(true));
  m.addAnalyzer(std::make_shared<LeakageAnalyzer>(true));
  testing::internal::CaptureStderr();
  try {
    m.analyzeNet(*n, m0);
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Net analyze failed on the test:\n   \"refuse\".\n");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "refuse\n\n");
}
