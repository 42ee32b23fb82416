#include <gtest/gtest.h>

#include <functional>

#include "IddTestSupport.h"
#include "common/idd/Diff.h"
#include "common/idd/Intsec.h"
#include "common/idd/Neg.h"
#include "common/idd/Unio.h"

namespace {

using vesk::idd::Idd;

std::string noFreeText(const std::function<void()>& f) {
  try {
    f();
  } catch (const vesk::exc::NoFreeDDNodesExc& e) {
    return e.getExcName() + ": " + e.getMsg();
  }
  return "<none>";
}

TEST(FullTable, NoNodesAtAll) {
  vesk::dd::BasicDictionary dict(2);
  Idd::init(&dict, kelvor::test::smallPreset(0));
  vesk::ulist::UList ch, bd;
  ch.append(0);
  ch.append(1);
  bd.append(3);
  EXPECT_EQ(noFreeText([&] { Idd::insert(0, ch, bd); }), "DD Exception: No free nodes");
  EXPECT_EQ(Idd::getGcNr(), 0u);  // insert itself never collects
  testing::internal::CaptureStdout();
  EXPECT_EQ(noFreeText([&] { Idd(Idd::EQUAL, 0, 3); }), "DD Exception: No free nodes");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Idd::getGcNr(), 1u);  // collected once, retried once
  EXPECT_NE(out.find("idd nodes used:0, unused:0;"), std::string::npos) << out;
  // Reductions that need no node still work.
  EXPECT_EQ(Idd(Idd::LESS, 0, 0).getRoot(), Idd::EMPTY);
  Idd::done();
}

// Every public operation collects garbage and retries once when the table is
// full of nodes that no handle holds.
TEST(FullTable, EveryOperationRetriesOnce) {
  vesk::dd::BasicDictionary dict(2);
  Idd::init(&dict, kelvor::test::smallPreset(6));
  const Idd a(Idd::EQUAL, 0, 2);  // 1 node
  const Idd b(Idd::LESS, 1, 4);   // 1 node
  // Unreferenced nodes until the table is full (insert never collects).
  auto fillWithGarbage = [] {
    try {
      for (uint32_t c = 10;; ++c) {
        vesk::ulist::UList ch, bd;
        ch.append(0);
        ch.append(1);
        bd.append(c);
        Idd::insert(1, ch, bd);
      }
    } catch (const vesk::exc::NoFreeDDNodesExc&) {
    }
  };
  const std::vector<std::pair<const char*, std::function<uint32_t()>>> ops = {
      {"unio", [&] { return vesk::idd::unio(a, b).getRoot(); }},
      {"intsec", [&] { return vesk::idd::intsec(a, b).getRoot(); }},
      {"diff", [&] { return vesk::idd::diff(a, b).getRoot(); }},
      {"neg", [&] { return vesk::idd::neg(a).getRoot(); }},
      {"EqType", [&] { return Idd(Idd::GREATER, 1, 1).getRoot(); }},
  };
  for (const auto& [name, op] : ops) {
    fillWithGarbage();
    const uint32_t gcBefore = Idd::getGcNr();
    testing::internal::CaptureStdout();
    const uint32_t r = op();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Idd::getGcNr(), gcBefore + 1) << name;
    EXPECT_GT(r, 1u) << name;
  }
  // A result that cannot fit even after the collection: one gc, then the exception.
  Idd third = vesk::idd::unio(a, b);
  testing::internal::CaptureStdout();
  std::string text;
  uint32_t gcBefore = 0;
  for (uint32_t c = 20; c < 40 && text.empty(); ++c) {
    try {
      const Idd one(Idd::EQUAL, c % 2, c);
      gcBefore = Idd::getGcNr();
      third = vesk::idd::unio(third, one);
    } catch (const vesk::exc::NoFreeDDNodesExc& e) {
      text = e.getMsg();
    }
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(text, "No free nodes");
  EXPECT_EQ(Idd::getGcNr(), gcBefore + 1);
  EXPECT_EQ(kelvor::test::markedNodes(), 0u);
  Idd::done();
}

}  // namespace
