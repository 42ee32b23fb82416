/*
 * Tests the ANDL parser by what it tells its builder and by the exact text of its errors. Each
 * input is written to a temporary file and parsed into a RecordingBuilder, whose log holds one
 * line per call; callsFor() serves inputs that must succeed, failureFor() those that may fail. The
 * parser passes elements on while it reads, so calls made before an error stay in the log. Net
 * kind and name follow the elements. Error columns point at the last character of the offending
 * token.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "NetDump.h"
#include "common/andl/format/andl_parser.h"
#include "common/andl/simple_net_builder.h"
#include "common/exc/Exc.h"
#include "support/Bounded.h"
#include "support/TempDir.h"

using kelvor::test::RecordingBuilder;
using kelvor::test::TempDir;
using vesk::andl::andl_parser;
using Log = std::vector<std::string>;

namespace {

// Parses the text as a file and returns the builder's calls.
Log callsFor(const std::string& text) {
  TempDir dir;
  const std::string file = dir.file("net.andl");
  kelvor::test::writeFile(file, text);
  RecordingBuilder b;
  andl_parser parser(b);
  // An input with a syntax error leaves by an exception that is not caught here, so the test using
  // it fails.
  EXPECT_TRUE(parser.parse(file)) << text;
  return b.log;
}

struct Failure {
  std::string message;  // empty when nothing was raised
  std::string printed;  // the error stream during the parse
  Log calls;
};

Failure failureFor(const std::string& text) {
  TempDir dir;
  const std::string file = dir.file("net.andl");
  kelvor::test::writeFile(file, text);
  RecordingBuilder b;
  andl_parser parser(b);
  Failure f;
  // The capture must be closed again on both paths, so the catch below stands before
  // GetCapturedStderr. An exception of another type is not caught.
  testing::internal::CaptureStderr();
  try {
    parser.parse(file);
  } catch (const vesk::exc::ParseExc& e) {
    f.message = e.getMsg();
  }
  f.printed = testing::internal::GetCapturedStderr();
  // Copied after a failure as well, so a test can see how far the builder got.
  f.calls = b.log;
  return f;
}

std::string parseError(int line, int column, const std::string& token) {
  return "ANDL: Parse error on the line " + std::to_string(line) + " column " + std::to_string(column) + " near \"" +
         token + "\"\n";
}

struct CallCase {
  std::string text;
  Log calls;
};

// Covers the net kinds, the section headings and the element forms in one table. Elements without
// a heading take a default kind that depends on the net: a place is 0 in pn, 2 in cpn and 1 in
// hpn, and a transition is 0 in pn, 1 in spn and 5 in cpn.
TEST(AndlParser, BuilderCallsFollowTheFile) {
  // How to read the logs: "[p >= 1]" becomes cond=[p,1,4], with place, value and operator code,
  // and a bare "[p]" becomes [p,,0]. "[p - 1]" becomes upd=[p,1,2,-]. Constants show the number of
  // values and then the values: with value sets a and b, "[b = 7]" fills position 1 and gives
  // "2:|7", leaving position 0 empty. Expressions are joined without blanks, so "a b" turns into
  // "ab".
  const std::vector<CallCase> cases = {
      {"pn [my-net.2] { }", {"setType 0", "setName my-net.2"}},
      {"spn [n] { places: p = 1; transitions: t : [p >= 1] : [p - 1] : k + p; }",
       {"place p kind=0 marking=1", "transition t kind=1 cond=[p,1,4] upd=[p,1,2,-] fn=k+p", "setType 2", "setName n"}},
      {"pn [a] { transitions: t1 : : ; immediate: t2 : : ; t3 : [p] : ; stochastic : t4 : : [p = 0] : 1; }",
       {"transition t1 kind=0 cond=absent upd=absent fn=", "transition t2 kind=2 cond=absent upd=absent fn=",
        "transition t3 kind=2 cond=[p,,0] upd=absent fn=", "transition t4 kind=1 cond=absent upd=[p,0,0,=] fn=1",
        "setType 0", "setName a"}},
      {"cpn [c] { places: a = 1; discrete: b = 2; c = 3; transitions: t : : ; }",
       {"place a kind=2 marking=1", "place b kind=1 marking=2", "place c kind=1 marking=3",
        "transition t kind=5 cond=absent upd=absent fn=", "setType 5", "setName c"}},
      {"hpn [h] { places: a = 1; continuous: b = 0; transitions: t : : ; deterministic: u : : ; scheduled: w : : ; }",
       {"place a kind=1 marking=1", "place b kind=2 marking=0", "transition t kind=1 cond=absent upd=absent fn=",
        "transition u kind=4 cond=absent upd=absent fn=", "transition w kind=3 cond=absent upd=absent fn=", "setType 6",
        "setName h"}},
      {"gspn [g] { transitions: t : : ; immediate: u : : ; continuous: v : : ; }",
       {"transition t kind=1 cond=absent upd=absent fn=", "transition u kind=2 cond=absent upd=absent fn=",
        "transition v kind=5 cond=absent upd=absent fn=", "setType 3", "setName g"}},
      {"xpn [x] { transitions: t : : ; } ",
       {"transition t kind=0 cond=absent upd=absent fn=", "setType 1", "setName x"}},
      {"xspn [x] { transitions: t : : ; }",
       {"transition t kind=1 cond=absent upd=absent fn=", "setType 4", "setName x"}},
      {"tpn [x] { places: p = 0; transitions: t : : ; }",
       {"place p kind=0 marking=0", "transition t kind=0 cond=absent upd=absent fn=", "setType 7", "setName x"}},
      // Constants: value sets, named values, groups persisting.
      {"pn [n] { constants: valuesets[a:b] int N = [a = 1 : b = 2]; int M = [b = 7]; "
       "g: double D = 2.5; int E; all: int F = 1; }",
       {"valueset a", "valueset b", "constant N type=0 group=all values=2:1|2",
        "constant M type=0 group=all values=2:|7", "group g", "constant D type=1 group=g values=1:2.5",
        "constant E type=0 group=g values=0:", "group all", "constant F type=0 group=all values=1:1", "setType 0",
        "setName n"}},
      // A later named entry for the same position replaces an earlier one;
      // an unregistered name means position 0.
      {"pn [n] { constants: valuesets[a:b] int N = [b = 1 : b = 2]; int M = [zz = 3]; }",
       {"valueset a", "valueset b", "constant N type=0 group=all values=2:|2", "constant M type=0 group=all values=1:3",
        "setType 0", "setName n"}},
      {"pn [n] { observers: place: o1 = p + 1; o2 = q; transition: o3 = t; }",
       {"observer o1 kind=0 fn=p+1", "observer o2 kind=0 fn=q", "observer o3 kind=1 fn=t", "setType 0", "setName n"}},
      {"pn [n] { places: p1 = 1; p2 = 1; p3 = 1; coarse: place: c1 = [p1 : p2]; c2 = p3; c3; transition: c4 = x; }",
       {"place p1 kind=0 marking=1", "place p2 kind=0 marking=1", "place p3 kind=0 marking=1",
        "coarse c1 kind=0 members=p1|p2", "coarse c2 kind=0 members=p3",
        "coarse c3 kind=0 members=", "coarse c4 kind=1 members=x", "setType 0", "setName n"}},
      {"pn [n] { functions: f(a, b) = a * b; g() = MassAction( 0.5 ); }",
       {"function f(a,b)=a*b", "function g()=MassAction(0.5)", "setType 0", "setName n"}},
      // Flags, and expression texts made of the bare tokens.
      {"pn [n] { places: p {fix} = 2 + p1 - 1; q = a b; transitions: t {rev} : [p >= 1 & q] & [q < 3] : "
       "[q + {x}] & [p = [1]] : a -> b && c || !d <= e == f != g % h ^ i | j @ k # l . m , n > o; }",
       {"place p kind=0 fix marking=2+p1-1", "place q kind=0 marking=ab",
        "transition t kind=0 rev cond=[p,1&q,4][q,3,2] upd=[q,{x},1,+][p,[1],0,=] "
        "fn=a->b&&c||!d<=e==f!=g%h^i|j@k#l.m,n>o",
        "setType 0", "setName n"}},
  };
  for (const auto& c : cases) EXPECT_EQ(callsFor(c.text), c.calls) << c.text;
}

TEST(AndlParser, BracketedConstantValues) {
  // A colon at the top level splits the bracket into values, and empty parts count: "[:]" gives
  // two, "[1::3]" three. Without a colon or a name the bracket is ordinary expression text, so
  // "[5]" keeps its brackets, while "[x = 1]" is a named value and loses them. An empty right side
  // marks an input that must be refused.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[5]", "1:[5]"},   {"[5:6]", "2:5|6"},   {"[]", "1:"},           {"[5 : v = 1]", "2:5|v=1"},
      {"[:]", "2:|"},     {"[1::3]", "3:1||3"}, {"[5] + 1", "1:[5]+1"}, {"[(a:b)]", ""},
      {"[x = 1]", "1:1"}, {"[x]", "1:[x]"},     {"3", "1:3"},
  };
  for (const auto& [value, values] : cases) {
    const std::string text = "pn [n] { constants: valuesets[x] int N = " + value + "; }";
    if (values.empty()) {
      EXPECT_FALSE(failureFor(text).message.empty()) << value;
      continue;
    }
    const Log calls = callsFor(text);
    // The four calls are the value set x, the constant, the kind and the name, so the constant
    // stands at index 1.
    ASSERT_EQ(calls.size(), 4u) << value;
    EXPECT_EQ(calls[1], "constant N type=0 group=all values=" + values) << value;
  }
  // Once a named entry has opened the list, a plain value may not follow. The other way round, "[5
  // : v = 1]" above is accepted, and "v=1" is then just text.
  const Failure named = failureFor("pn [n] { constants: int N = [v = 1 : 5]; }");
  EXPECT_EQ(named.message, parseError(1, 38, "5"));
}

TEST(AndlParser, SkippedCharactersAndTokens) {
  const std::vector<CallCase> cases = {
      {"pn [n] { places: p = p$1 \"q\\` 1.5e-3 .5 1. 007 1e; }",
       {"place p kind=0 marking=p1q1.5e-3.51.0071e", "setType 0", "setName n"}},
      {"/* a { ~ \n */ pn // x ~\n[n] /* unterminated } ~", {}},
      {"pn [n] /* places: */ { // a comment ~\n places: p = 0; }",
       {"place p kind=0 marking=0", "setType 0", "setName n"}},
  };
  // The first input shows that $, the double quote, the backslash and the backquote are dropped,
  // and that the remaining tokens are joined: "p$1" becomes "p1".
  EXPECT_EQ(callsFor(cases[0].text), cases[0].calls);
  // The comment without an end swallows the rest, so the error stands at the end of the file with
  // an empty token. The column is 4, for "[n]" and the blank, as the comment adds none.
  EXPECT_EQ(failureFor(cases[1].text).message, parseError(3, 4, ""));
  EXPECT_EQ(callsFor(cases[2].text), cases[2].calls);
}

TEST(AndlParser, ErrorPositions) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"pn [n] {\n\tplaces: p = ;\n}", parseError(2, 21, ";")},
      {"pn [n] {\n  \t~", parseError(2, 9, "~")},
      {"pn [n] {\r\nplaces:\r\n  p = ~;\r\n}", parseError(5, 7, "~")},
      {"// comment ~ with tokens\npn [n] {\n  places: ~ }", parseError(3, 11, "~")},
      {"/* a\nb */ pn [n] { ~", parseError(2, 11, "~")},
      {"pn [n] { observers: o = p; }", parseError(1, 21, "o")},
      {"pn [n] { coarse: c; }", parseError(1, 18, "c")},
      {"pn [n] { constants: group g: int N; }", parseError(1, 25, "group")},
      {"pn [n] { places: p = a ? b; }", parseError(1, 24, "?")},
      {"pn [n] {", parseError(1, 8, "")},
      {"pn [n] { places: p = (); }", parseError(1, 23, ")")},
      {"pn [n] { transitions: t : : ; places: p = 1; }", parseError(1, 36, "places")},
      {"pn [a b$] { places: int = 1; }", parseError(1, 22, "int")},
  };
  for (const auto& [text, message] : cases) {
    const Failure f = failureFor(text);
    EXPECT_EQ(f.message, message) << text;
    // The caller prints it.
    EXPECT_EQ(f.printed, "") << text;
  }
}

TEST(AndlParser, TokenAfterTheNetFailsAfterKindAndName) {
  const Failure f = failureFor("pn [n] { } x");
  EXPECT_EQ(f.message, parseError(1, 12, "x"));
  // Kind and name are delivered although the parse fails, so a builder can hold a complete net
  // when the exception arrives.
  EXPECT_EQ(f.calls, (Log{"setType 0", "setName n"}));
}

TEST(AndlParser, DeepNestingIsAnErrorNotACrash) {
  const auto nested = [](int depth) {
    return "pn [n] { places: p = " + std::string(depth, '(') + "1" + std::string(depth, ')') + "; }";
  };
  // Moderate nesting has to work and keep the text whole: 3000 opening brackets, the digit and
  // 3000 closing ones make 6001 characters.
  const Log ok = callsFor(nested(3000));
  ASSERT_EQ(ok.size(), 3u);
  EXPECT_EQ(ok[0].size(), std::string("place p kind=0 marking=").size() + 6001);
  // At this depth the parser has to give up with a ParseExc of its own.
  EXPECT_FALSE(failureFor(nested(20000)).message.empty());
}

TEST(AndlParser, BuilderFailuresPassThroughAndKeepEarlierElements) {
  TempDir dir;
  const std::string file = dir.file("dup.andl");
  kelvor::test::writeFile(file, "pn [n] { places: p = 1; q = 2; p = 3; }");
  // A real builder this time, since the recorder is not the one that rejects the duplicate name.
  vesk::andl::simple_net_builder b;
  andl_parser parser(b);
  testing::internal::CaptureStderr();
  try {
    parser.parse(file);
    ADD_FAILURE() << "duplicate accepted";
  } catch (const vesk::exc::ParseExc& e) {
    // The builder's message passes through unchanged, without the "ANDL:" prefix or a position.
    EXPECT_EQ(e.getMsg(), "non unique identifier: p");
  }
  // The caller reports it: printed here too, it would come twice.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // p and q were added before the second p was refused, and they stay.
  EXPECT_EQ(b.get()->places_.size(), 2u);
}

TEST(AndlParser, UnreadableFiles) {
  TempDir dir;
  RecordingBuilder b;
  andl_parser parser(b);
  testing::internal::CaptureStderr();
  // A file that cannot be opened is reported by the return value alone, with neither an exception
  // nor a message.
  EXPECT_FALSE(parser.parse(dir.file("missing.andl")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // A directory opens but cannot be read: an exception, not the end of the run.
  testing::internal::CaptureStderr();
  EXPECT_THROW(parser.parse(dir.path().string()), vesk::exc::Exc);
  testing::internal::GetCapturedStderr();
  // Neither of the two attempts may have reached the builder.
  EXPECT_TRUE(b.log.empty());
}

TEST(AndlParser, EachParseStartsAfresh) {
  TempDir dir;
  kelvor::test::writeFile(dir.file("bad.andl"), "cpn [a] { places: discrete: p = 1;\n\n /* x ~");
  kelvor::test::writeFile(dir.file("good.andl"), "pn [b] { places: q = 1; observers: o = q; }");
  RecordingBuilder b;
  andl_parser parser(b);
  testing::internal::CaptureStderr();
  EXPECT_THROW(parser.parse(dir.file("bad.andl")), vesk::exc::ParseExc);
  try {
    parser.parse(dir.file("good.andl"));
    ADD_FAILURE() << "observer without kind accepted";
  } catch (const vesk::exc::ParseExc& e) {
    // Kinds, line, column and the scanner's start state are those of a new file.
    EXPECT_EQ(e.getMsg(), parseError(1, 36, "o"));
  }
  testing::internal::GetCapturedStderr();
  // One recorder serves both parses, so entry 0 is p from the bad file and entry 1 is q. Kind 0
  // shows that the discrete section, kind 1 in a cpn net, was forgotten.
  EXPECT_EQ(b.log.at(1), "place q kind=0 marking=1");
}

}  // namespace

// No text holds a NUL byte: the reader stops at the first one, in a comment
// as well, instead of skipping it (a device yielding only NULs never ends).
TEST(AndlParser, NulBytesEndTheRead) {
  // The length is given because a plain string literal would end at the NUL and yield an empty
  // string.
  const std::string nul("\0", 1);
  // Unlike parseError(), this message also names the file.
  auto nulError = [](int line, int column, const std::string& token, const std::string& file) {
    return "ANDL: NUL byte on the line " + std::to_string(line) + " column " + std::to_string(column) + " near \"" +
           token + "\" while reading " + file + "\n";
  };
  // The pair is line and column where reading stopped. In the first text "places: p = 1" is 13
  // characters long. In the second the line comment does count, 9 + 12 = 21.
  const std::vector<std::pair<std::string, std::pair<int, int>>> cases = {
      {"pn [n] {\nplaces: p = 1" + nul + "; }", {2, 13}},
      {"pn [n] { // a comment" + nul + "\n}", {1, 21}},
      {"pn [n] {\n/* a\n comment " + nul + " */ }", {3, 0}},  // a comment counts no columns
  };
  TempDir dir;
  const std::string file = dir.file("nul.andl");
  for (const auto& [text, at] : cases) {
    kelvor::test::writeFile(file, text);
    RecordingBuilder b;
    andl_parser parser(b);
    testing::internal::CaptureStderr();
    try {
      parser.parse(file);
      ADD_FAILURE() << "accepted a NUL byte";
    } catch (const vesk::exc::ParseExc& e) {
      const std::string token = at.first == 2 ? "1" : "{";
      EXPECT_EQ(e.getMsg(), nulError(at.first, at.second, token, file));
    }
    testing::internal::GetCapturedStderr();
  }
  const std::string zero = dir.file("zero.andl");
  // The link gives an endless run of NULs under an ordinary file name. A reader that skipped them
  // would never return, hence the bounded call.
  std::filesystem::create_symlink("/dev/zero", zero);
  const std::string message = kelvor::test::raisedWithin<vesk::exc::Exc>(20, [&] {
    RecordingBuilder b;
    andl_parser parser(b);
    testing::internal::CaptureStderr();
    parser.parse(zero);
  });
  // The very first byte is a NUL, so no column has been counted and there is no token yet.
  EXPECT_EQ(message, nulError(1, 0, "", zero));
}
