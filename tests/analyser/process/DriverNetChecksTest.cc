#include "analyser/process/DriverNetChecks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"

namespace {

using kelvor::ptnet::Place;
using kelvor::ptnet::PTArc;
using kelvor::ptnet::PTNet;
using kelvor::ptnet::TPArc;
using kelvor::ptnet::Trans;

// A small net from a compact description: places with tokens, transitions,
// and arcs "p>t:w" (input of a type) or "t>p:w" (output).
struct NetSpec {
  std::vector<std::pair<std::string, uint32_t>> places;
  std::vector<std::string> trans;
  std::vector<std::tuple<std::string, std::string, PTArc::ArcType, uint32_t>> in;
  std::vector<std::tuple<std::string, std::string, uint32_t>> out;
};

std::unique_ptr<PTNet> makeNet(const NetSpec& spec) {
  auto net = std::make_unique<PTNet>("n");
  for (const auto& [name, tokens] : spec.places) net->add(new Place(name, name, tokens, false, 0));
  for (const auto& name : spec.trans) net->add(new Trans(name, name, "", 0));
  int id = 0;
  for (const auto& [p, t, type, w] : spec.in) net->add(new PTArc("a" + std::to_string(id++), p, t, type, w));
  for (const auto& [t, p, w] : spec.out) net->add(new TPArc("a" + std::to_string(id++), t, p, w));
  return net;
}

std::string duplicates(const NetSpec& spec, bool incidenceOnly) {
  auto net = makeNet(spec);
  std::ostringstream out;
  testing::internal::CaptureStderr();
  kelvor::process::checkDuplicateIdenticalTransitions(*net, incidenceOnly, out);
  testing::internal::GetCapturedStderr();
  return out.str();
}

TEST(DriverNetChecks, DuplicateTransitionsByMode) {
  // t1 and t2 move a token from p to q; t3 also reads r; t4 also has a
  // self-loop on r.
  NetSpec spec{{{"p", 1}, {"q", 0}, {"r", 1}},
               {"t1", "t2", "t3", "t4"},
               {{"p", "t1", PTArc::ordinaryArc, 1},
                {"p", "t2", PTArc::ordinaryArc, 1},
                {"p", "t3", PTArc::ordinaryArc, 1},
                {"r", "t3", PTArc::readArc, 1},
                {"p", "t4", PTArc::ordinaryArc, 1},
                {"r", "t4", PTArc::ordinaryArc, 1}},
               {{"t1", "q", 1}, {"t2", "q", 1}, {"t3", "q", 1}, {"t4", "q", 1}, {"t4", "r", 1}}};
  EXPECT_EQ(duplicates(spec, false), "t1 t2 \n");
  EXPECT_EQ(duplicates(spec, true), "t1 t2 t3 t4 \n");
}

TEST(DriverNetChecks, IncidenceOnlyComparesPreAndPostThemselves) {
  // t1 takes 2 and gives 1 back, t2 takes 1: the same change, not the same arcs.
  NetSpec spec{{{"p", 2}},
               {"t1", "t2"},
               {{"p", "t1", PTArc::ordinaryArc, 2}, {"p", "t2", PTArc::ordinaryArc, 1}},
               {{"t1", "p", 1}}};
  EXPECT_EQ(duplicates(spec, true), "");
}

TEST(DriverNetChecks, SiphonWithoutTransitionsKeepsEveryPlace) {
  auto net = makeNet({{{"a", 1}, {"b", 0}}, {}, {}, {}});
  kelvor::ptnet::PTNetBasicMarking m0(*net);
  std::ostringstream out;
  testing::internal::CaptureStderr();
  kelvor::process::checkMaximalUnmarkedSiphon(*net, m0, out);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "check for maximal unmarked siphon\nfound\n");
  EXPECT_EQ(out.str(),
            "The net has a maximal unmarked siphon:\na\nb\n\nThe net has transition(s) that can never fire:\n\n\n");
  EXPECT_TRUE(net->findPlaceByName("a")->isFixed());
  EXPECT_TRUE(net->findPlaceByName("b")->isFixed());
}

TEST(DriverNetChecks, SiphonFindsNeverFiringTransitionsInNetOrder) {
  // t1 needs the empty place e, which only t2 fills, which needs e as well;
  // u moves tokens between s and d, so they leave the siphon.
  NetSpec spec{
      {{"s", 1}, {"e", 0}, {"d", 0}},
      {"u", "t2", "t1"},
      {{"s", "u", PTArc::ordinaryArc, 1}, {"e", "t2", PTArc::ordinaryArc, 1}, {"e", "t1", PTArc::ordinaryArc, 1}},
      {{"u", "d", 1}, {"t2", "e", 1}}};
  auto net = makeNet(spec);
  kelvor::ptnet::PTNetBasicMarking m0(*net);
  std::ostringstream out;
  testing::internal::CaptureStderr();
  kelvor::process::checkMaximalUnmarkedSiphon(*net, m0, out);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.str(),
            "The net has a maximal unmarked siphon:\ne\n\nThe net has transition(s) that can never fire:\n"
            "t2\nt1\n\n");
  EXPECT_TRUE(net->findTransByName("t1")->isDead());
  EXPECT_FALSE(net->findTransByName("u")->isDead());
  EXPECT_FALSE(net->findPlaceByName("s")->isFixed());
}

TEST(DriverNetChecks, ConstantPlaces) {
  // r is only read, s has a balanced self-loop, z is reset, p changes.
  NetSpec spec{{{"p", 1}, {"r", 1}, {"s", 1}, {"z", 1}},
               {"t"},
               {{"p", "t", PTArc::ordinaryArc, 1},
                {"r", "t", PTArc::readArc, 1},
                {"s", "t", PTArc::ordinaryArc, 2},
                {"z", "t", PTArc::resetArc, 1}},
               {{"t", "s", 2}}};
  auto net = makeNet(spec);
  kelvor::ptnet::PTNetBasicMarking m0(*net);
  std::ostringstream out;
  testing::internal::CaptureStderr();
  kelvor::process::checkConstantPlaces(*net, m0, out);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "check for constant places\nfound 2 constant places\n");
  EXPECT_EQ(out.str(), "r\ns\n");
  EXPECT_FALSE(net->findPlaceByName("z")->isFixed());
  EXPECT_TRUE(net->findPlaceByName("r")->isFixed());
}

}  // namespace
