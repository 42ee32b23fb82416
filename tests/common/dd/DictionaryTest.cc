/*
 * Checks a dictionary that maps variable indices to names and names back to indices. The two
 * directions are set together by setName but can drift apart, as a later call replaces only the
 * entries for its own index and name. Lookups of something never set raise an exception.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/dd/BasicDictionary.h"
#include "common/exc/Exc.h"

namespace {

using vesk::dd::BasicDictionary;

std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const vesk::exc::Exc& e) {
    return e.getMsg();
  }
  return "<no exception>";
}

TEST(BasicDictionary, UnnamedVariablesAndUnknownNames) {
  BasicDictionary d(3);
  EXPECT_EQ(d.getVarNr(), 3u);
  EXPECT_EQ(messageOf([&] { d.getName(0); }), "No name was set for the variable 0");
  EXPECT_FALSE(d.checkName("p"));
  EXPECT_EQ(messageOf([&] { d.getVar("p"); }), "There exist no variable with the name 'p'");
  try {
    d.getName(2);
  } catch (const vesk::exc::Exc& e) {
    EXPECT_STREQ(e.file(), "dddict");
  }
}

TEST(BasicDictionary, RenamingKeepsOldNamesPointing) {
  BasicDictionary d(3);
  d.setName(1, "a");
  d.setName(1, "b");
  EXPECT_EQ(d.getName(1), "b");
  EXPECT_EQ(d.getVar("b"), 1u);
  // Renaming adds b without removing a, so both names lead to variable 1.
  EXPECT_EQ(d.getVar("a"), 1u);

  d.setName(0, "x");
  d.setName(2, "x");
  // The last call for a name wins the lookup, while variable 0 still reports x as its own name.
  EXPECT_EQ(d.getVar("x"), 2u);
  EXPECT_EQ(d.getName(0), "x");
}

TEST(BasicDictionary, IndexBeyondCountAndEmptyName) {
  BasicDictionary d(3);
  d.setName(7, "far");
  EXPECT_EQ(d.getName(7), "far");
  EXPECT_EQ(d.getVarNr(), 3u);
  d.setName(0, "");
  EXPECT_TRUE(d.checkName(""));
  EXPECT_EQ(d.getVar(""), 0u);
}

}  // namespace
