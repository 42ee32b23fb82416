// The rewards file reader: structures into the map, the tokens and their
// texts, transition selectors, every error with its message, and lists of
// any length.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/net/ptnet/PTNet.h"
#include "analyser/rewards/RewardsFile.h"
#include "analyser/rewards/TransitionRewardStructureEntry.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "support/TempDir.h"

namespace {

using kelvor::ptnet::Place;
using kelvor::ptnet::PTNet;
using kelvor::ptnet::Trans;
using kelvor::rewards::RewardMap;

// Places p1, p2, p and rewardsx; transitions t1, t2, u, and the unfolded
// instances a_1, a_2 of a, beside ab, whose name only begins with a.
struct Reader {
  Reader() : net(std::make_unique<PTNet>("n")) {
    for (const char* p : {"p1", "p2", "p", "rewardsx"}) net->add(new Place(p, p, 0, false, 0));
    for (const char* t : {"t1", "t2", "u", "ab"}) net->add(new Trans(t, t, "1", 0));
    for (const char* t : {"a_2", "a_1"}) net->add(new Trans(t, t, "1", 1));
  }

  RewardMap read(const std::string& text) {
    RewardMap map;
    readInto(text, map);
    return map;
  }
  void readInto(const std::string& text, RewardMap& map) {
    const std::string file = dir.file("r.rewards");
    kelvor::test::writeFile(file, text);
    EXPECT_EQ(kelvor::rewards::parseRewardsFile(*net, parser, file.c_str(), map), 0);
  }
  // The message of the ParseExc the text raises, or "" for none.
  std::string error(const std::string& text) {
    try {
      read(text);
    } catch (const vesk::exc::ParseExc& e) {
      return e.getMsg();
    }
    return "";
  }
  static std::string listing(const RewardMap& map) {
    std::ostringstream os;
    kelvor::rewards::outputRewards(os, map);
    return os.str();
  }

  std::unique_ptr<PTNet> net;
  vesk::functions::FunctionRegistry registry;
  vesk::functions::SIMFunctionBuilder builder{registry};
  vesk::functions::BisonFunctionParser parser{builder};
  kelvor::test::TempDir dir;
};

// The entries of one structure as "[name] guard: reward;" lines.
std::vector<std::string> entries(const RewardMap& map, const std::string& name) {
  std::vector<std::string> out;
  const auto it = map.find(name);
  if (it == map.end()) return out;
  for (const auto& e : *it->second) {
    std::ostringstream os;
    os << *e;
    out.push_back(os.str());
  }
  return out;
}

const char* const kFixture =
    "// two structures\n"
    "rewards \"busy\" p1 > 0 : 1.0 ; [t1] true : 2 ; endrewards\n"
    "/* the served one\n   by pattern */\n"
    "rewards [served] { [@{t.*}@] p2 >= 1 : 0.5 ; }\n";

}  // namespace

TEST(RewardsFile, ReadsTheFixtureIntoTheMap) {
  Reader r;
  const RewardMap map = r.read(kFixture);
  ASSERT_EQ(map.size(), 2u);
  const auto& busy = *map.at("busy");
  ASSERT_EQ(busy.size(), 2u);
  EXPECT_FALSE(busy[0]->isTransitionReward());
  EXPECT_TRUE(busy[1]->isTransitionReward());
  EXPECT_EQ(busy[1]->getTrName(), "t1");
  EXPECT_THROW(busy[0]->getTrName(), vesk::exc::Exc);
  EXPECT_EQ(Reader::listing(map),
            "rewards[busy]{\n"
            "p1 > 0: 1;\n"
            "[t1] true: 2;\n"
            "}\n"
            "rewards[served]{\n"
            "[t1] p2 >= 1: 0.5;\n"
            "[t2] p2 >= 1: 0.5;\n"
            "}\n");
}

TEST(RewardsFile, BothFormsAreOneStructureAndALaterOneReplaces) {
  Reader r;
  const std::string body = " p1 > 0 : 1 ; [u] p2 = 0 : p1 ; ";
  EXPECT_EQ(Reader::listing(r.read("rewards \" x \"" + body + "endrewards")),
            Reader::listing(r.read("rewards [x] {" + body + "}")));

  const RewardMap map = r.read(
      "rewards [x] { p1 > 0 : 1 ; p2 > 0 : 2 ; }\nrewards [y] { true : 3 ; }\n"
      "rewards \"x\" p > 1 : 4 ; endrewards\n");
  EXPECT_EQ(entries(map, "x"), std::vector<std::string>{"p > 1: 4;"});
  EXPECT_EQ(entries(map, "y"), std::vector<std::string>{"true: 3;"});

  // An existing map keeps what the file does not name.
  RewardMap kept = r.read("rewards [time] { true : 1 ; }");
  r.readInto("rewards [x] { true : 2 ; }", kept);
  EXPECT_EQ(kept.size(), 2u);
}

TEST(RewardsFile, TokensAndTheTextsTheyLeave) {
  struct Case {
    const char* text;      // one structure "s"
    const char* expected;  // its entries, joined by "|"
  };
  const Case cases[] = {
      // Blanks vanish, around operators and inside numbers alike.
      {"rewards [s] { p1   >=   2 : 1 0 ; }", "p1 >= 2: 10;"},
      {"rewards [s] { p1>=2:10; }", "p1 >= 2: 10;"},
      // "!", "^" and "%" belong to expressions.
      {"rewards [s] { p != 3 : 2^3 ; }", "p != 3: pow(2,3);"},
      {"rewards [s] { ![p1 > 0] : 7%4 ; }", "! (p1 > 0): (7%4);"},
      // "//" and "/*" followed by a blank or a line end open comments.
      {"rewards [s] { true : 8 // 2 ;\n ; }", "true: 8;"},
      {"rewards [s] { true : 8 /* 2 ; */ ; }", "true: 8;"},
      {"rewards [s] { true : 8 /*\n*/ ; }", "true: 8;"},
      {"rewards [s] { true : 8 /* ** ; **/ ; }", "true: 8;"},
      // A bracket that is no selector opens a bracketed group of the guard.
      {"rewards [s] { [p1 > 0] && p2 = 1 : 1 ; }", "p1 > 0 && p2 == 1: 1;"},
      // The keyword inside a longer name is a name.
      {"rewards [s] { rewardsx > 0 : 1 ; }", "rewardsx > 0: 1;"},
  };
  for (const Case& c : cases) {
    Reader r;
    std::string joined;
    for (const std::string& e : entries(r.read(c.text), "s")) joined += (joined.empty() ? "" : "|") + e;
    EXPECT_EQ(joined, c.expected) << c.text;
  }
}

TEST(RewardsFile, CountKeepsItsBlanksAndItsLineEndsCount) {
  Reader r;
  // COUNT and PATTERN tokens that span lines advance the line counter (the
  // entry selects nothing, so its texts are not parsed).
  EXPECT_EQ(r.error("rewards [s] { [@{x\n}@] true : count( p1\n ) ;\n\n ; }"),
            "syntax error (near `;') on the line 5\n");
  // The blanks inside count( ) reach the function parser, the others not.
  try {
    r.read("rewards [s] { true : 1 + count( p , q ) ; }");
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_NE(e.getMsg().find("'1+count( p , q )'"), std::string::npos) << e.getMsg();
  }
}

TEST(RewardsFile, SelectorsByNamePrefixAndPattern) {
  struct Case {
    const char* selector;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"[t1]", {"t1"}},
      {"[]", {""}},
      // A base name of unfolded instances: one entry each, in name order;
      // "ab" begins with "a" but is no instance of it.
      {"[a]", {"a_1", "a_2"}},
      {"[@{t.*}@]", {"t1", "t2"}},
      {"[@{a_.*|u}@]", {"a_1", "a_2", "u"}},
      // Split at ":": exact names and patterns; a name once.
      {"[@{u}@]", {"u"}},
      {"[@{t1:t2}@]", {}},
      {"[t]", {}},
      {"[@{x.*}@]", {}},
  };
  for (const Case& c : cases) {
    Reader r;
    const RewardMap map = r.read(std::string("rewards [s] { ") + c.selector + " p1 > 0 : 1 ; true : 2 ; }");
    std::vector<std::string> names;
    for (const auto& e : *map.at("s"))
      if (e->isTransitionReward()) names.push_back(e->getTrName());
    EXPECT_EQ(names, c.names) << c.selector;
  }
  // A selector that matches nothing parses neither text.
  Reader r;
  EXPECT_EQ(entries(r.read("rewards [s] { [nothing] p1 >>> 0 : 1 +* ; true : 1 ; }"), "s"),
            std::vector<std::string>{"true: 1;"});
}

TEST(RewardsFile, SyntaxAndLexicalErrors) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "syntax error (near `') on the line 1\n"},
      {"\n\n", "syntax error (near `') on the line 3\n"},
      {"rewards [s] { }", "syntax error (near `}') on the line 1\n"},
      {"rewards \"s\"\nendrewards", "syntax error (near `endrewards') on the line 2\n"},
      {"rewards [s] { : 1 ; }", "syntax error (near `:') on the line 1\n"},
      {"rewards [s] { true : ; }", "syntax error (near `;') on the line 1\n"},
      {"rewards [s] {\n rewards > 0 : 1 ; }", "syntax error (near `rewards') on the line 2\n"},
      {"rewards [s t] { true : 1 ; }", "syntax error (near `t') on the line 1\n"},
      // Followed by expression characters, "//" and "/*" are expression tokens.
      {"rewards [s] { true : 1 ; } //x", "syntax error (near `//x') on the line 1\n"},
      {"rewards [s] { true : 1 ; } /*x */", "syntax error (near `/*x') on the line 1\n"},
      {"rewards [s] { true : 1 ; } 1//x", "syntax error (near `1//x') on the line 1\n"},
      {"rewards [s] { true : 1 ; }\n/* open\n\n", "EOF in comment (line: 4)"},
      {"rewards [s] {\n true : 1 $ ; }", "unexpected character `$' (line: 2)"},
      {"rewards [s] { true : 1 ; } \x01", "unexpected character `\\x01' (line: 1)"},
      {"rewards [s] { true : 1 ; } \xc3\xa9", "unexpected character `\\xc3' (line: 1)"},
  };
  for (const Case& c : cases) {
    Reader r;
    EXPECT_EQ(r.error(c.text), c.message) << c.text;
  }
  // The structures before the error stay in the map.
  Reader r;
  RewardMap map;
  EXPECT_THROW(r.readInto("rewards [a] { true : 1 ; } rewards [b] { true ; }", map), vesk::exc::ParseExc);
  EXPECT_EQ(map.size(), 1u);
  // After a failure the reader starts afresh.
  EXPECT_EQ(entries(r.read("rewards [c] { true : 1 ; }"), "c").size(), 1u);
}

TEST(RewardsFile, AMissingFileIsNoParseError) {
  Reader r;
  RewardMap map;
  const std::string path = r.dir.file("none.rewards");
  try {
    kelvor::rewards::parseRewardsFile(*r.net, r.parser, path.c_str(), map);
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::ParseExc&) {
    ADD_FAILURE() << "a parse error";
  } catch (const vesk::exc::Exc& e) {
    const std::string what = e.what();
    const std::string tail = "Could not open the file " + path;
    EXPECT_EQ(what.substr(what.size() - tail.size()), tail);
  }
}

TEST(RewardsFile, ListsOfAnyLength) {
  Reader r;
  std::string text = "rewards [long] {\n";
  for (int i = 0; i < 20000; ++i) text += "p1 >= " + std::to_string(i) + " : 1 ;\n";
  text += "}\nrewards [next] { true : 1 ; }\n";
  const RewardMap map = r.read(text);
  EXPECT_EQ(map.at("long")->size(), 20000u);
  EXPECT_EQ(map.at("next")->size(), 1u);
}
