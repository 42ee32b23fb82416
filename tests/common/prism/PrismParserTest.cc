/*
 * Feeds PRISM model texts to the parser and checks the net that arrives in the builder, or the
 * error report on standard error. Each text goes through one helper that writes it to a file,
 * parses it with a new builder and parser, and returns the result flag, the captured output and
 * the net together. Accepted models are compared as flattened lines of constants, places and
 * transitions, refused ones by the exact end of their report. The remaining tests cover what a
 * failed read leaves behind and paths that cannot be read as a file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/andl/Net.h"
#include "common/andl/simple_net_builder.h"
#include "common/prism/parser.h"
#include "support/TempDir.h"

using kelvor::test::TempDir;
using vesk::andl::Net;
using vesk::andl::simple_net_builder;
using Lines = std::vector<std::string>;

namespace {

struct Outcome {
  bool ok = false;
  std::string printed;  // the error stream during the read
  // Filled after a failed read as well, so that tests can look at what was built before the error.
  std::shared_ptr<Net> net;
};

Outcome read(const std::string& text) {
  TempDir dir;
  const std::string file = dir.file("model.prism");
  kelvor::test::writeFile(file, text);
  // Builder and parser are created anew on each call, so one case cannot see names or counters of
  // another through them.
  simple_net_builder b;
  vesk::prism::parser parser(b);
  Outcome o;
  // The capture spans the parse alone. It has to be ended before the net is inspected, so that
  // later messages reach the real error stream.
  testing::internal::CaptureStderr();
  o.ok = parser.parse(file);
  o.printed = testing::internal::GetCapturedStderr();
  o.net = b.get();
  return o;
}

// One line per element: constants, places, then transitions, in net order.
Lines dump(const Net& net) {
  Lines out;
  for (const auto& c : net.constants_) {
    std::string line =
        "const " + std::to_string(static_cast<int>(c->type_)) + " " + c->name_ + " group=" + c->group_ + " values=";
    // Each value gets its own brackets. A constant without a value therefore ends in values= and
    // cannot be confused with one whose value is an empty text.
    for (const auto& v : c->values_) line += "[" + v + "]";
    out.push_back(line);
  }
  for (const auto& p : net.places_) {
    out.push_back("place " + std::to_string(static_cast<int>(p->type_)) + " " + p->name_ + " = " + p->marking_);
  }
  for (const auto& t : net.transitions_) {
    std::string line = "trans " + std::to_string(static_cast<int>(t->type_)) + " " + t->name_ + " cond=";
    for (const auto& c : *t->conditions_) {
      // Place, kind and value in that order. The expected lines below show the kinds: 1 is equal,
      // 2 is less than, 4 is at least. As there is no kind for <= or >, x<=N becomes less than
      // (N)+1, and y>0 becomes at least (0)+1.
      line += "[" + c->place_ + "," + std::to_string(static_cast<int>(c->type_)) + "," + c->value_ + "]";
    }
    line += " upd=";
    for (const auto& u : *t->updates_) {
      // The kinds seen below are 0 for assigning, 1 for adding and 2 for taking away: x'=x-1 gives
      // [x,2,1], and x'=x+-1 gives [x,1,-1].
      line += "[" + u->place_ + "," + std::to_string(static_cast<int>(u->type_)) + "," + u->value_ + "]";
    }
    line += " rate=" + t->function_;
    out.push_back(line);
  }
  return out;
}

struct ModelCase {
  std::string text;
  Lines elements;
};

TEST(PrismParser, ModelsBecomeNets) {
  // A place without init starts at the lower bound of its range, so [1..N] gives 1, while bool and
  // int give 0. Expressions are kept as text with the spaces removed. Each alternative of a
  // command becomes a transition of its own that repeats the whole condition, and a missing rate
  // counts as 1.
  const std::vector<ModelCase> cases = {
      {"ctmc", {}},
      {"ctmc const int N; const double r = 0.5; const bool b = 2 * N;",
       {"const 0 N group=all values=", "const 1 r group=all values=[0.5]", "const 0 b group=all values=[2*N]"}},
      {"ctmc module m\n"
       "  x : [0..N]; y : [1..N]; z : bool; w : [0..N] init N - 1;\n"
       "  u : int; v : int init 3; s : bool init 1; q : [2 .. M+1] init (M);\n"
       "endmodule",
       {"place 0 x = 0", "place 0 y = 1", "place 0 z = 0", "place 0 w = N-1", "place 0 u = 0", "place 0 v = 3",
        "place 0 s = 1", "place 0 q = (M)"}},
      // Every comparison kind; the arrow ends the last one.
      {"ctmc module m [] x<=N & y>0 & z=1 & w<2*k & v>=3 -> 1 : (x'=x+1); endmodule",
       {"trans 0 T_0 cond=[x,2,(N)+1][y,4,(0)+1][z,1,1][w,2,2*k][v,4,3] upd=[x,1,1] rate=1"}},
      {"ctmc module m [go] x>0 -> 2.5 : (x'=x-1) + 1 : (x'=0); endmodule",
       {"trans 0 go_0 cond=[x,4,(0)+1] upd=[x,2,1] rate=2.5", "trans 0 go_1 cond=[x,4,(0)+1] upd=[x,0,0] rate=1"}},
      // Assignment forms; a constant is assigned in parentheses.
      {"ctmc module m [] x<5 -> k*x : (x'=x+-1) & (y'=y-(a+b)) & (z'=(c)) & (w'=5*c); endmodule",
       {"trans 0 T_0 cond=[x,2,5] upd=[x,1,-1][y,2,(a+b)][z,0,(c)][w,0,5*c] rate=k*x"}},
      {"ctmc module m [] x<5 -> true; [] x<5 -> r : true; endmodule",
       {"trans 0 T_0 cond=[x,2,5] upd= rate=1", "trans 0 T_1 cond=[x,2,5] upd= rate=r"}},
      // Names stay unique per action across commands; unnamed ones count the net's transitions.
      {"ctmc module m\n"
       "[a] x=0 -> 1 : (x'=1) + 2 : (x'=2);\n"
       "[] x=1 -> 3 : (x'=0) + 4 : (x'=2);\n"
       "[a] x=2 -> 5 : (x'=0) + 6 : (x'=1);\n"
       "endmodule",
       {"trans 0 a_0 cond=[x,1,0] upd=[x,0,1] rate=1", "trans 0 a_1 cond=[x,1,0] upd=[x,0,2] rate=2",
        "trans 0 T_2 cond=[x,1,1] upd=[x,0,0] rate=3", "trans 0 T_3 cond=[x,1,1] upd=[x,0,2] rate=4",
        "trans 0 a_2 cond=[x,1,2] upd=[x,0,0] rate=5", "trans 0 a_3 cond=[x,1,2] upd=[x,0,1] rate=6"}},
      // Declarations in any order, modules with their own actions, comments, skipped characters.
      {"/* a\nmodel */ ctmc // kind\n"
       "module one x : [0..1]; [a] x=0 -> 1 : (x'=1); endmodule\n"
       "const int K = 1e3;\n"
       "module two y : [0..1]; [b] y=0 -> .5E-1 : (y'=1); endmodule $\"\n",
       {"const 0 K group=all values=[1e3]", "place 0 x = 0", "place 0 y = 0",
        "trans 0 a_0 cond=[x,1,0] upd=[x,0,1] rate=1", "trans 0 b_0 cond=[y,1,0] upd=[y,0,1] rate=.5E-1"}},
  };
  for (const auto& c : cases) {
    const Outcome o = read(c.text);
    // Stops at the first model that is refused, since its net would say nothing useful. The checks
    // after it are non-fatal and let the other models run.
    ASSERT_TRUE(o.ok) << c.text << "\n" << o.printed;
    // A successful read must print nothing at all on the error stream.
    EXPECT_EQ(o.printed, "") << c.text;
    EXPECT_EQ(o.net->name_, "prism") << c.text;
    EXPECT_EQ(o.net->type_, vesk::andl::NetType::spn) << c.text;
    EXPECT_EQ(dump(*o.net), c.elements) << c.text;
  }
}

// Lines count from 1. The column is that of the token's last character, so dtmc at the start of a
// text is reported at column 4. At the end of the input the token is empty.
struct ErrorCase {
  std::string text;
  int line;
  int column;
  std::string token;
  std::string message;
};

// Builds the closing part of the report. With an empty message it ends in three newlines, so a
// message appearing where none is expected is still noticed.
std::string report(const ErrorCase& c) {
  return "PRISM: Parse error on the line " + std::to_string(c.line) + " column " + std::to_string(c.column) +
         " near \"" + c.token + "\"\n" + c.message + "\n\n";
}

TEST(PrismParser, ErrorsNameLineColumnAndToken) {
  // The prefix is 26 characters long, so whatever a case appends starts at column 27. In the !=
  // case the operator ends at column 32.
  const std::string m = "ctmc module m x : [0..3]; ";
  // Most unsupported constructs are refused at their first keyword. The init block and module
  // renaming are refused only at their closing keyword, which is why those rows name endinit and
  // endmodule.
  const std::vector<ErrorCase> cases = {
      {"dtmc module m endmodule", 1, 4, "dtmc", "dtmc not supported"},
      {"mdp", 1, 3, "mdp", "mdp not supported"},
      {"pta", 1, 3, "pta", "pta not supported"},
      {"ctmc\nrewards \"r\" true : 1; endrewards", 2, 7, "rewards", "rewards not supported"},
      {"ctmc global g : bool;", 1, 11, "global", "global not supported"},
      {"ctmc label \"l\" = x=1;", 1, 10, "label", "label not supported"},
      {"ctmc formula f = x;", 1, 12, "formula", "formula not supported"},
      {"ctmc init x=0 endinit", 1, 21, "endinit", "multiple initial states not supported"},
      {"ctmc module m2 = m [x = y, a = b] endmodule", 1, 43, "endmodule", "module renaming not supported"},
      {m + "[] x!=1 -> 1 : (x'=0); endmodule", 1, 32, "!=", "!= not supported"},
      // Keywords are not names.
      {"ctmc module m S : bool; endmodule", 1, 15, "S", "syntax error"},
      {"ctmc const double rate = 1;", 1, 22, "rate", "syntax error"},
      {"ctmc const bool b = true;", 1, 24, "true", "syntax error"},
      // Assignments: only v+e, v-e, and e that starts with neither a variable nor a sign.
      {m + "[] x<1 -> 1 : (x'=x*2); endmodule", 1, 46, "*", "syntax error"},
      {m + "[] x<1 -> 1 : (x'=-1); endmodule", 1, 45, "-", "syntax error"},
      {m + "[] x<1 -> 1 : (x'=+1); endmodule", 1, 45, "+", "syntax error"},
      {m + "[] x<1 -> 1 : (x'=x); endmodule", 1, 46, ")", "syntax error"},
      {m + "[] x<1 -> 1 : (x'=c+1); endmodule", 1, 45, "c", ""},
      {m + "[] x<1 -> (x'=1); endmodule", 1, 39, "'", "syntax error"},
      {m + "[] true -> 1 : (x'=1); endmodule", 1, 33, "true", "syntax error"},
      // Line counting: a comment line is one line, CR LF counts twice.
      {"ctmc\n// comment\nconst int N = ;", 3, 15, ";", "syntax error"},
      {"ctmc\r\nconst int N = ;", 3, 15, ";", "syntax error"},
      {"ctmc /* open\n", 2, 0, "", "unterminated comment"},
      {"ctmc module m x : bool;", 1, 23, "", "syntax error"},
      {"", 1, 0, "", "syntax error"},
  };
  for (const auto& c : cases) {
    const Outcome o = read(c.text);
    EXPECT_FALSE(o.ok) << c.text;
    EXPECT_NE(o.printed.find(": Parse exception: "), std::string::npos) << c.text << "\n" << o.printed;
    const std::string expected = report(c);
    // Without this check the subtraction below would wrap around for a short output, and substr
    // would throw instead of reporting a failed case.
    ASSERT_GE(o.printed.size(), expected.size()) << c.text << "\n" << o.printed;
    // Only the end is compared, because other text comes before the report.
    EXPECT_EQ(o.printed.substr(o.printed.size() - expected.size()), expected) << c.text;
  }
}

// An action may occur several times within one module, as the a_0 to a_3 case above shows, but not
// in two modules. The error points at the second go itself, before its command is complete, so the
// net holds the place y but no second transition.
TEST(PrismParser, ActionSharedByModulesIsRefused) {
  const Outcome o = read(
      "ctmc\n"
      "module one x : bool; [go] x=0 -> 1 : (x'=1); endmodule\n"
      "module two y : bool; [go] y=0 -> 1 : (y'=1); endmodule\n");
  EXPECT_FALSE(o.ok);
  EXPECT_NE(o.printed.find("PRISM: Parse error on the line 3 column 24 near \"go\"\n"
                           "action \"go\" is used in module one and in module two: synchronisation not supported\n"),
            std::string::npos)
      << o.printed;
  // What was read before the error stays in the builder.
  EXPECT_EQ(dump(*o.net), (Lines{"place 0 x = 0", "place 0 y = 0", "trans 0 go_0 cond=[x,1,0] upd=[x,0,1] rate=1"}));
}

// The text is valid PRISM in form. The refusal comes from the repeated name, and its message has
// to reach the same error stream. The first x stays and the second is not added.
TEST(PrismParser, BuilderFailuresAreReported) {
  const Outcome o = read("ctmc module m x : bool; x : int; endmodule");
  EXPECT_FALSE(o.ok);
  EXPECT_NE(o.printed.find("non unique identifier: x\n"), std::string::npos) << o.printed;
  EXPECT_EQ(dump(*o.net), (Lines{"place 0 x = 0"}));
}

// The first text adds a_0 for module m and then fails at the trailing dtmc. A leftover owner would
// make the second read refuse action a in module n, and a leftover counter would name its
// transition a_1.
TEST(PrismParser, EachReadStartsAfresh) {
  // A failed read leaves no numbering or action owners behind.
  EXPECT_FALSE(read("ctmc module m x : bool; [a] x=0 -> 1 : (x'=1); endmodule dtmc").ok);
  const Outcome o = read("ctmc module n y : bool; [a] y=0 -> 1 : (y'=1); endmodule");
  ASSERT_TRUE(o.ok) << o.printed;
  EXPECT_EQ(dump(*o.net), (Lines{"place 0 y = 0", "trans 0 a_0 cond=[y,1,0] upd=[y,0,1] rate=1"}));
}

// Unlike a parse error, a file that does not exist is reported through the return value alone.
TEST(PrismParser, MissingFileIsFalseAndSilent) {
  TempDir dir;
  simple_net_builder b;
  vesk::prism::parser parser(b);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(parser.parse(dir.file("absent.prism")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(b.get()->places_.empty());
}

// A directory exists, so it does not count as missing: this failure must be printed. Only the
// leading PRISM: is checked, not the rest of the text.
TEST(PrismParser, DirectoryIsAFailedRead) {
  TempDir dir;
  simple_net_builder b;
  vesk::prism::parser parser(b);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(parser.parse(dir.path().string()));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("PRISM: "), std::string::npos);
}

}  // namespace
