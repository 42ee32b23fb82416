/*
 * Checks the writer's text character by character, its errors for malformed elements, its false
 * results for a missing net or a failing file, and that its output can be parsed again. exampleNet
 * supplies a small valid net, write collects everything one run produces, and parse leads text
 * back through a temporary file and a simple_net_builder. The round trip compares dumps from
 * dumpNet and not texts, because the input need not follow the writer's layout.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "NetDump.h"
#include "common/andl/format/andl_parser.h"
#include "common/andl/format/writer.h"
#include "common/andl/simple_net_builder.h"
#include "common/exc/Exc.h"
#include "support/TempDir.h"

using namespace vesk::andl;
using kelvor::test::TempDir;

namespace {

// Builds a new net on each call, so a test may spoil it without touching others. It has one
// constant, one place and one transition with a condition and an update, which the error cases
// rely on when they call front().
std::shared_ptr<Net> exampleNet() {
  auto net = std::make_shared<Net>();
  net->type_ = NetType::spn;
  net->name_ = "n";
  net->constants_.push_back(std::make_shared<Constant>(Constant{ConstType::integer, "N", "all", {"3"}}));
  net->places_.push_back(std::make_shared<Place>(PlType::discrete, "p", "5", ""));
  auto t = std::make_shared<Transition>(TrType::stochastic, "t");
  t->addCondition("p", "1", CondType::atLeast);
  t->addUpdate("p", "1", UpdateType::decrease);
  t->function_ = "k+p";
  net->transitions_.push_back(t);
  return net;
}

// Text and error can both be filled, since output written before an exception stays in the stream.
struct Written {
  std::string text;
  std::string error;  // the WriteExc message, empty when none
  std::string printed;
};

Written write(const std::shared_ptr<Net>& net) {
  std::ostringstream out;
  Written w;
  testing::internal::CaptureStderr();
  try {
    // When the writer throws, this check is skipped and the catch block records the message. The
    // text is read after the try block so that partial output is kept as well.
    EXPECT_TRUE(writer(net)(out));
  } catch (const vesk::exc::WriteExc& e) {
    w.error = e.getMsg();
  }
  w.printed = testing::internal::GetCapturedStderr();
  w.text = out.str();
  return w;
}

// The net is shared, so it outlives the builder and the temporary directory, which both end with
// this function.
std::shared_ptr<Net> parse(const std::string& text) {
  TempDir dir;
  kelvor::test::writeFile(dir.file("n.andl"), text);
  simple_net_builder b;
  EXPECT_TRUE(andl_parser(b).parse(dir.file("n.andl"))) << text;
  return b.get();
}

TEST(Writer, WritesTheLayoutExactly) {
  EXPECT_EQ(write(exampleNet()).text,
            "spn  [n]\n{\nconstants:\nall:\n  int N = 3;\n\nplaces:\ndiscrete:\n  p = 5;\n\n"
            "transitions:\nstochastic:\n  t\n    : [p >= 1]\n    : [p - 1]\n    : k+p\n    ;\n\n}");

  auto net = std::make_shared<Net>();
  net->type_ = NetType::tpn;
  net->name_ = "m";
  // The constants heading appears even without constants, while the other sections are left out
  // when they are empty.
  EXPECT_EQ(write(net).text, "tpn  [m]\n{\nconstants:\n}");

  net->valuesets_ = {"a", "b"};
  net->functions_.push_back(std::make_shared<Function>(Function{"f", "x,y", "x*y"}));
  for (const auto& [name, group, values] : std::vector<std::tuple<std::string, std::string, std::vector<std::string>>>{
           {"A", "all", {"1", "", "3"}}, {"B", "all", {"7"}}, {"C", "g", {}}, {"D", "", {""}}, {"E", "g", {"", ""}}}) {
    // The number of values decides the form: none gives just the name, one non-empty value stands
    // bare, and the rest is put in brackets with colons. So {"1", "", "3"} becomes [1::3], {""}
    // becomes [] and {"", ""} becomes [:]. Brackets around a single empty value keep D distinct
    // from C, which has none.
    net->constants_.push_back(std::make_shared<Constant>(Constant{ConstType::integer, name, group, values}));
  }
  // Changes E, the last constant added, which is why it alone is written as double.
  net->constants_.back()->type_ = ConstType::real;
  for (const auto& [type, name] : std::vector<std::pair<PlType, std::string>>{
           {PlType::discrete, "p1"}, {PlType::none, "p2"}, {PlType::discrete, "p3"}, {PlType::continuous, "p4"}}) {
    // The empty marking of p2 drops the equals sign too, giving "p2;". The heading is not repeated
    // for p3, because the kind has not changed since p1.
    net->places_.push_back(std::make_shared<Place>(type, name, name == "p2" ? "" : "0", ""));
  }
  net->places_.front()->fixed_ = true;
  // Kind 1 is written under the transition heading and kind 0 under the place heading; coarse
  // nodes below use the same numbers.
  net->observers_.push_back(std::make_shared<Observer>(Observer{1, "o1", "t"}));
  net->observers_.push_back(std::make_shared<Observer>(Observer{0, "o2", "p1+p2"}));
  // Null lists still produce their two colon lines, since the parts of a transition are told apart
  // by position. The empty function adds no third line.
  auto t = std::make_shared<Transition>(TrType::none, "t", "", nullptr, nullptr, "");
  t->reversible_ = true;
  net->transitions_.push_back(t);
  auto u = std::make_shared<Transition>(TrType::immediate, "u");
  // A bare condition shows only the place, as in [p1]; the other kinds add their operator and
  // value.
  u->addCondition("p1", "", CondType::bare);
  u->addCondition("p2", "2", CondType::equal);
  u->addCondition("p3", "3", CondType::less);
  u->addUpdate("p1", "1", UpdateType::set);
  u->addUpdate("p4", "x", UpdateType::increase);
  net->transitions_.push_back(u);
  // Members follow a similar pattern to values: two are bracketed, a single one stands bare and an
  // empty list leaves only the name.
  net->coarse_.push_back(std::make_shared<Coarse>(Coarse{0, "c1", {"p1", "p2"}}));
  net->coarse_.push_back(std::make_shared<Coarse>(Coarse{0, "c2", {"p3"}}));
  net->coarse_.push_back(std::make_shared<Coarse>(Coarse{1, "c3", {}}));
  EXPECT_EQ(write(net).text,
            "tpn  [m]\n{\nfunctions:\n  f(x,y) = x*y;\n\n"
            "constants:\n  valuesets[a:b]\nall:\n  int A = [1::3];\n  int B = 7;\ng:\n  int C;\n  int D = [];\n"
            "  double E = [:];\n\n"
            "places:\ndiscrete:\n  p1{fix} = 0;\n  p2;\n  p3 = 0;\ncontinuous:\n  p4 = 0;\n\n"
            "observers:\ntransition:\n  o1 = t;\nplace:\n  o2 = p1+p2;\n\n"
            "transitions:\n  t{rev}\n    : \n    : \n    ;\nimmediate:\n  u\n    : [p1] & [p2 = 2] & [p3 < 3]\n"
            "    : [p1 = 1] & [p4 + x]\n    ;\n\n"
            "coarse:\nplace:\n  c1 = [p1:p2];\n  c2 = p3;\ntransition:\n  c3;\n\n}");
}

TEST(Writer, MalformedElementsRaiseWhereTheyAreReached) {
  auto colored = exampleNet();
  colored->type_ = NetType::colxpn;
  const Written w = write(colored);
  EXPECT_EQ(w.error, "Net::output - type_ is wrong!");
  // The net type is checked before the first output, so a refused type leaves the stream empty.
  EXPECT_EQ(w.text, "");
  EXPECT_NE(w.printed.find("Write exception: Net::output - type_ is wrong!\n"), std::string::npos);

  auto badUpdate = exampleNet();
  badUpdate->transitions_.front()->updates_->front()->type_ = static_cast<UpdateType>(5);
  const Written u = write(badUpdate);
  EXPECT_EQ(u.error, "Update::output - type_ is wrong!");
  // The update writes its bracket and place before it looks at the type, so the text breaks off
  // there. The ten characters are the newline, four spaces, the colon, a space, the bracket, p and
  // a space.
  EXPECT_EQ(u.text.substr(u.text.size() - 10), "\n    : [p ");

  // Each entry pairs a change that spoils one field with the message it must raise. The net is
  // otherwise valid, so no other check can fire first.
  const std::vector<std::pair<std::function<void(Net&)>, std::string>> cases = {
      {[](Net& n) { n.name_.clear(); }, "Net::output - name_ is empty!"},
      {[](Net& n) {
         n.functions_.push_back(std::make_shared<Function>(Function{"", "", "1"}));
       },
       "Function::output - name_ is empty!"},
      {[](Net& n) {
         n.functions_.push_back(std::make_shared<Function>(Function{"f", "", ""}));
       },
       "Function::output - body_ is empty!"},
      {[](Net& n) { n.constants_.front()->name_.clear(); }, "Constant::output - name_ is empty!"},
      {[](Net& n) { n.constants_.front()->type_ = static_cast<ConstType>(2); }, "Constant::output - type_ is wrong!"},
      {[](Net& n) { n.places_.front()->name_.clear(); }, "Place::output - name_ is empty!"},
      {[](Net& n) {
         n.observers_.push_back(std::make_shared<Observer>(Observer{0, "", "1"}));
       },
       "Observer::output - name_ is empty!"},
      {[](Net& n) {
         n.observers_.push_back(std::make_shared<Observer>(Observer{0, "o", ""}));
       },
       "Observer::output - function_ is empty!"},
      {[](Net& n) { n.transitions_.front()->name_.clear(); }, "Transition::output - name_ is empty!"},
      {[](Net& n) { n.transitions_.front()->conditions_->front()->place_.clear(); },
       "Condition::output - place_ is empty!"},
      {[](Net& n) { n.transitions_.front()->conditions_->front()->type_ = static_cast<CondType>(3); },
       "Condition::output - type_ is wrong!"},
      {[](Net& n) { n.transitions_.front()->updates_->front()->place_.clear(); }, "Update::output - place_ is empty!"},
      {[](Net& n) { n.transitions_.front()->updates_->front()->value_.clear(); }, "Update::output - value_ is empty!"},
      {[](Net& n) {
         n.coarse_.push_back(std::make_shared<Coarse>(Coarse{0, "", {}}));
       },
       "Coarse::output - name_ is empty!"},
  };
  for (const auto& [spoil, message] : cases) {
    // A new net per case keeps the damage of one case out of the next.
    auto net = exampleNet();
    spoil(*net);
    EXPECT_EQ(write(net).error, message);
  }
}

TEST(Writer, WithoutANetNothingIsWritten) {
  TempDir dir;
  const writer w(nullptr);
  std::ostringstream out;
  EXPECT_FALSE(w(out));
  EXPECT_FALSE(w(dir.file("x.andl")));
  EXPECT_EQ(out.str(), "");
  // The null net is noticed before the file is opened, so not even an empty file appears.
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.andl")));
}

TEST(Writer, FileFailuresAreReportedAsFalse) {
  TempDir dir;
  const writer w(exampleNet());
  ASSERT_TRUE(w(dir.file("n.andl")));
  // Writing to a path and writing to a stream must give identical text.
  EXPECT_EQ(kelvor::test::readFile(dir.file("n.andl")), write(exampleNet()).text);

  // The parent directories do not exist and the writer does not create them, so opening fails.
  // This message goes to stdout, unlike the one for a malformed element, which goes to stderr.
  const std::string missing = dir.file("no/such/dir/n.andl");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(w(missing));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error opening file " + missing + "\n");

  // On Linux /dev/full opens normally but fails every write as if the disk were full. That reaches
  // the error path after a successful open; systems without the device skip the check.
  if (std::filesystem::exists("/dev/full")) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(w("/dev/full"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error writing file /dev/full\n");
  }
}

TEST(Writer, ParseWriteParseKeepsTheNet) {
  // The texts cover several net types, names with hyphens and dots, empty condition and update
  // parts, constants with gaps in their values and coarse nodes with and without members.
  const std::vector<std::string> nets = {
      "spn [n] { constants: all: int N = 3; places: discrete: p = 5; transitions: t : [p >= 1] : [p - 1] : k + p; }",
      "pn [my-net.2] { }",
      "gspn [g-1] { functions: rate(a, b) = a * b; one() = 1;\n"
      " constants: valuesets[low:high] int N = [low = 1 : high = 5]; int M = [high = 7]; grp: double R = 0.5;"
      " int E; int V = [3 :: 4]; int W = [];\n"
      " places: p {fix} = N; q = 0; continuous: r = 1.5;\n"
      " observers: place: o1 = p + q; transition: o2 = t1;\n"
      " transitions: t1 {rev} : [p >= 1] & [q] & [r = 2] & [q < 3] : [p - 1] & [q + 1] & [r = 0] : rate(p, q);"
      " immediate: t2 : : [q = 1]; t3 : [p] : : 1;\n"
      " coarse: place: c1 = [p : q]; c2 = r; transition: c3 = [t1 : t2]; c4; }",
      "cpn [c] { places: a = 1; transitions: t : [a >= 1] : [a - 1] : a; }",
      "xpn [x] { transitions: immediate: t : : ; stochastic: u : : : 2; }",
  };
  for (const auto& text : nets) {
    const auto first = parse(text);
    const std::string written = write(first).text;
    // The first parse gives the reference, and its written form must parse to the same dump. This
    // finds what gets lost between writer and parser, but not a misreading that happens the same
    // way both times. The written text is printed on failure.
    EXPECT_EQ(kelvor::test::dumpNet(*parse(written)), kelvor::test::dumpNet(*first)) << written;
  }
}

}  // namespace
