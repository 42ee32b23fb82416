/*
 * Writes small APNN texts to temporary files, hands them to parseAPNN and checks how the read
 * ends. Three endings are told apart: a returned PTNet, a thrown exception whose message is
 * compared, and an exit with status 1 whose error stream is matched. The helpers read and failure
 * serve the first two, and the death tests run a read in a child process through EXPECT_EXIT. All
 * reads share the function registry from fReg, so a constant that one read defines can still be
 * looked up after that read has returned.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analyser/net/apnn_parser/ApnnParser.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "support/TempDir.h"

using kelvor::ptnet::Place;
using kelvor::ptnet::PTArc;
using kelvor::ptnet::PTNet;
using kelvor::ptnet::TPArc;
using kelvor::test::TempDir;

namespace {

// Members are initialised in declaration order, so builder has to stay above parser, whose
// initialiser uses it.
struct Functions {
  vesk::functions::SIMFunctionBuilder builder{vesk::functions::fReg()};
  vesk::functions::BisonFunctionParser parser{builder};
};

// The caller owns the returned net. The directory object and the function parser are locals that
// end with this call, so a test can rely only on what the net itself holds. Exceptions from the
// parser pass through to the caller.
std::unique_ptr<PTNet> read(const std::string& text, const std::string& name = "net.apnn") {
  TempDir dir;
  const std::string file = dir.file(name);
  kelvor::test::writeFile(file, text);
  Functions f;
  return std::unique_ptr<PTNet>(kelvor::ptnet::parseAPNN(&f.parser, file));
}

// The message of the parse exception the text raises, with the file's path
// replaced by "F".
std::string failure(const std::string& text) {
  TempDir dir;
  const std::string file = dir.file("bad.apnn");
  kelvor::test::writeFile(file, text);
  Functions f;
  try {
    // The temporary unique_ptr deletes the net when the text is accepted, and control then falls
    // through to the last return. Only ParseExc is turned into a string; an exception outside that
    // type leaves this function and fails the test.
    std::unique_ptr<PTNet>(kelvor::ptnet::parseAPNN(&f.parser, file));
  } catch (const vesk::exc::ParseExc& e) {
    std::string msg = e.getMsg();
    const auto at = msg.find(file);
    // Replaces the first occurrence only. A message that does not hold the path is returned as it
    // is.
    if (at != std::string::npos) msg.replace(at, file.size(), "F");
    return msg;
  }
  return "nothing raised";
}

// A POSIX extended regular expression matching exactly the text.
std::string exactly(const std::string& text) {
  // EXPECT_EXIT accepts a match anywhere in the error stream, so the anchors are what make the
  // comparison cover the whole output. For example, "a.b" becomes "^a\.b$".
  std::string r = "^";
  for (char c : text) {
    // Characters with a meaning in regular expressions get a backslash, otherwise the dots and
    // braces in the expected messages would match other text or break the pattern.
    if (std::string("\\.^$|()[]{}*+?").find(c) != std::string::npos) r += '\\';
    r += c;
  }
  return r + "$";
}

}  // namespace

TEST(Apnn, SmallestFileGivesAnEmptyNet) {
  auto net = read("\\beginnet{n}\\endnet");
  EXPECT_EQ(net->getName(), "n");
  EXPECT_EQ(net->getNrPlaces(), 0u);
  EXPECT_EQ(net->getNrTrans(), 0u);
  EXPECT_TRUE(net->getPTArcs().empty());
  EXPECT_FALSE(net->massSet());
}

TEST(Apnn, ElementsAttributesAndArcs) {
  // The attributes stand in a different order from element to element on purpose. The partition
  // 1/0 raises nothing and leaves the prefix at 0, while the same text as an arc weight is an
  // error in BadNumbersRaiseParseErrorsWithFileAndLine.
  auto net = read(
      "\\beginnet{n}\n"
      "\\place{p}{\\name{P} \\init{2.9} \\capacity{3} \\partition{1/0}}\n"
      "\\place{q}{\\name{Q}}\n"
      "\\transition{t}{\\function{2 * P} \\name{T}}\n"
      "\\transition{u}{\\name{U} \\function{MassAction(0.1)}}\n"
      "\\arc{a}{\\from{p} \\to{t} \\weight{2} \\type{equalarc}}\n"
      "\\arc{b}{\\type{inhibitor} \\from{t} \\to{q} \\weight{1}}\n"
      "\\arc{c}{\\from{q} \\to{t}}\n"
      "\\arc{d}{\\from{q} \\to{u} \\type{modifierarc}}\n"
      "\\endnet\n");
  ASSERT_EQ(net->getNrPlaces(), 2u);
  const Place* p = net->findPlaceById("p");
  EXPECT_EQ(p->getName(), "P");
  // The initial marking 2.9 is cut to 2, not rounded to 3.
  EXPECT_EQ(p->getTokens(), 2u);
  EXPECT_EQ(p->getPrefix(), 0u);
  EXPECT_FALSE(p->isFixed());
  EXPECT_EQ(net->findPlaceById("q")->getTokens(), 0u);
  EXPECT_EQ(net->findTransById("t")->getName(), "T");
  EXPECT_EQ(net->findTransById("t")->getFunction(), "2 * P");
  EXPECT_EQ(net->findTransById("u")->getFunction(), "MassAction(0.1)");

  // The equal arc becomes a read arc and an inhibitor arc one above it.
  ASSERT_EQ(net->getPTArcs().size(), 4u);
  const PTArc* a1 = net->findPTArcById("a_1");
  const PTArc* a2 = net->findPTArcById("a_2");
  ASSERT_TRUE(a1 && a2);
  EXPECT_EQ(a1->getArcType(), PTArc::readArc);
  EXPECT_EQ(a1->getWeight(), 2u);
  EXPECT_EQ(a2->getArcType(), PTArc::inhibitorArc);
  // Read weight 2 demands at least 2 tokens and inhibitor weight 3 demands fewer than 3, so
  // together they hold at exactly 2. The written id a is not kept for either half.
  EXPECT_EQ(a2->getWeight(), 3u);
  EXPECT_EQ(net->findPTArcById("a"), nullptr);
  // A type on a transition-to-place arc is ignored.
  const TPArc* b = net->findTPArcById("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getWeight(), 1u);
  // No type after a typed arc: ordinary again; no weight: 0.
  const PTArc* c = net->findPTArcById("c");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getArcType(), PTArc::ordinaryArc);
  EXPECT_EQ(c->getWeight(), 0u);
  EXPECT_EQ(net->findPTArcById("d")->getArcType(), PTArc::modifierArc);
}

// A capacity c bounds its place as the net model can: a transition that
// gains g > 0 tokens there gets an inhibitor arc of weight c + 1 - g (0 when
// g > c: it never fires); a reset needs its output to fit.
TEST(Apnn, CapacitiesBoundTheirPlaces) {
  auto net = read(
      "\\beginnet{n}\n"
      "\\place{q}{\\name{Q} \\init{5}}\n"
      "\\place{p}{\\name{P} \\capacity{3}}\n"
      "\\place{r}{\\name{R} \\init{1} \\capacity{oo}}\n"
      "\\transition{one}{\\name{one}}\n"
      "\\transition{two}{\\name{two}}\n"
      "\\transition{back}{\\name{back}}\n"
      "\\transition{swap}{\\name{swap}}\n"
      "\\transition{many}{\\name{many}}\n"
      "\\transition{clear}{\\name{clear}}\n"
      "\\arc{a1}{\\from{q} \\to{one} \\weight{1}}\n"
      "\\arc{a2}{\\from{one} \\to{p} \\weight{1}}\n"
      "\\arc{a3}{\\from{q} \\to{two} \\weight{1}}\n"
      "\\arc{a4}{\\from{two} \\to{p} \\weight{2}}\n"
      "\\arc{a5}{\\from{p} \\to{back} \\weight{1}}\n"
      "\\arc{a6}{\\from{back} \\to{q} \\weight{1}}\n"
      "\\arc{a7}{\\from{p} \\to{swap} \\weight{1}}\n"
      "\\arc{a8}{\\from{swap} \\to{p} \\weight{1}}\n"
      "\\arc{a9}{\\from{many} \\to{p} \\weight{4}}\n"
      "\\arc{b1}{\\from{p} \\to{clear} \\type{resetarc}}\n"
      "\\arc{b2}{\\from{clear} \\to{p} \\weight{3}}\n"
      "\\arc{b3}{\\from{r} \\to{clear} \\weight{1}}\n"
      "\\arc{b4}{\\from{clear} \\to{r} \\weight{7}}\n"
      "\\endnet\n");
  const Place* p = net->findPlaceById("p");
  // The text itself contains no inhibitor arc, so each one found leaving p was added for the
  // capacity.
  std::map<std::string, uint32_t> bounds;
  for (const PTArc* a : *net->getPostArcs(p))
    if (a->getArcType() == PTArc::inhibitorArc) bounds[a->getTrans()->getName()] = a->getWeight();
  // With capacity 3, "one" gains 1 and gets 3 + 1 - 1 = 3, "two" gains 2 and gets 2, and "many"
  // gains 4, more than 3, and gets 0. "back" only takes tokens and "swap" gains 0, so neither
  // needs a bound. "clear" empties p before adding 3, which just fits.
  EXPECT_EQ(bounds, (std::map<std::string, uint32_t>{{"one", 3}, {"two", 2}, {"many", 0}}));
  // Unbounded and untouched places get nothing.
  EXPECT_EQ(net->getPostArcs(net->findPlaceById("r"))->size(), 1u);
  // Six arcs from places to transitions are written in the text (a1, a3, a5, a7, b1, b3); the
  // other three are the bounds checked above.
  EXPECT_EQ(net->getPTArcs().size(), 6u + 3u);
}

TEST(Apnn, RecordsStartAfreshForEveryElement) {
  // Each full element is followed by a bare one of its kind, so an attribute carried over from the
  // previous record would show up in q, u or b. Just one transition is left nameless, because a
  // second would clash over the empty name.
  auto net = read(
      "\\beginnet{n}\n"
      "\\place{p}{\\name{P} \\init{4}}\n"
      "\\place{q}{}\n"
      "\\transition{t}{\\name{T} \\function{2}}\n"
      "\\transition{u}{}\n"
      "\\arc{a}{\\from{p} \\to{t} \\type{inhibitor} \\weight{3}}\n"
      "\\arc{b}{\\from{p} \\to{u}}\n"
      "\\endnet\n");
  const Place* q = net->findPlaceById("q");
  EXPECT_EQ(q->getName(), "");
  EXPECT_EQ(q->getTokens(), 0u);
  EXPECT_EQ(net->findTransById("u")->getName(), "");
  EXPECT_EQ(net->findTransById("u")->getFunction(), "");
  const PTArc* b = net->findPTArcById("b");
  EXPECT_EQ(b->getArcType(), PTArc::ordinaryArc);
  EXPECT_EQ(b->getWeight(), 0u);
}

TEST(Apnn, ConstantsAndMassAreEvaluatedInOrder) {
  // An integer constant is cut when it is defined: c is 3, so e is 3 * 2 = 6. Had c kept 3.7, e
  // would have come out as 7.
  auto net = read(
      "\\beginnet{n}\n"
      "\\const{\\type{integer} \\name{c} \\value{3.7}}\n"
      "\\param{d}{\\type{double} \\value{0.5}}\n"
      "\\const{e}{\\type{integer} \\value{c*2}}\n"
      "\\const{\\type{double} \\name{none}}\n"
      "\\mass{2*d}\n"
      "// a comment line\n"
      "\\place{p}{\\init{c} \\name{P}} // trailing note\n"
      "\\place{q}{\\init{e}}\n"
      "\\endnet");
  EXPECT_EQ(net->findPlaceById("p")->getTokens(), 3u);
  EXPECT_EQ(net->findPlaceById("q")->getTokens(), 6u);
  // A net without a mass entry also reports 1.0, so the value 2 * 0.5 = 1.0 alone would not prove
  // that the entry was read.
  EXPECT_TRUE(net->massSet());
  EXPECT_DOUBLE_EQ(net->getMass(), 1.0);
  // These lookups go to the shared registry after the read's own builder and parser are gone. A
  // constant without a value, such as "none", is not registered at all.
  EXPECT_NE(vesk::functions::fReg().lookUpFunction("d"), nullptr);
  EXPECT_EQ(vesk::functions::fReg().lookUpFunction("none"), nullptr);
}

TEST(Apnn, BadNumbersRaiseParseErrorsWithFileAndLine) {
  const std::string head = "\\beginnet{n}\n\\place{p}{}\n\\transition{t}{}\n";
  struct Case {
    std::string body;
    // An empty message stands for a text that has to be accepted.
    std::string message;
  };
  // 65536*65536 is 4294967296, one more than an unsigned 32-bit count can hold. Subtracting 1
  // gives a weight that fits, yet an equal arc still rejects it, because its inhibitor half needs
  // the weight plus one.
  const std::vector<Case> cases = {
      {"\\place{q}{\\init{0-1}}\n",
       "In file F in line 4 ! the initial marking \"0-1\" is -1, not a whole number from 0 to 4294967295\n"},
      {"\n\\place{q}{\\init{65536*65536}}\n",
       "In file F in line 5 ! the initial marking \"65536*65536\" is 4294967296, not a whole number from 0 to "
       "4294967295\n"},
      {"\\arc{a}{\\from{p} \\to{t} \\weight{1/0}}\n",
       "In file F in line 4 ! the weight \"1/0\" is inf, not a whole number from 0 to 4294967295\n"},
      {"\\arc{a}{\\from{p} \\to{t} \\weight{65536*65536-1} \\type{equalarc}}\n",
       "In file F in line 4 ! the weight of the equal arc a must be below 4294967295\n"},
      {"\\const{\\type{integer} \\name{c} \\value{65536*65536}}\n",
       "In file F in line 4 ! the integer value \"65536*65536\" is 4294967296, not a 32-bit integer\n"},
      // Names that function texts read as their own words.
      {"\\const{\\type{double} \\name{prod} \\value{2}}\n",
       "In file F in line 4 ! prod is the name of a function: the constant prod needs another name\n"},
      // Rates, read when the whole net is: by the transition's line, with the
      // place named after it.
      {"\\transition{u}{\\name{U} \\function{2 * Q}}\n\\place{q}{\\name{Q}}\n", ""},
      {"\n\\transition{u}{\\name{U} \\function{2 * R}}\n",
       "In file F in line 5 ! the rate \"2 * R\" of the transition U names R, which is no place, constant or "
       "function\n"},
      {"\\transition{u}{\\name{U} \\function{2 *}}\n",
       "In file F in line 4 ! the rate \"2 *\" of the transition U is no function (Error when parsing function: "
       "'2 *' at position 2)\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure(head + c.body + "\\endnet\n"), c.message.empty() ? "nothing raised" : c.message) << c.body;
  }
  // A text the function language rejects is wrapped the same way.
  const std::string bad = failure(head + "\\place{q}{\\init{1 +}}\n\\endnet\n");
  // Searching backwards from position 0 can succeed only at the start, so this is a prefix test.
  // The rest of the message comes from the function parser and is left open.
  EXPECT_EQ(bad.rfind("In file F in line 4 ! ", 0), 0u) << bad;
}

TEST(Apnn, MissingFileRaises) {
  Functions f;
  try {
    // The file is never opened, so the message carries no line number, unlike the parse errors
    // above.
    kelvor::ptnet::parseAPNN(&f.parser, "/nonexistent/n.apnn");
    FAIL();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Could not open file /nonexistent/n.apnn");
  }
}

TEST(ApnnDeathTest, ErrorsEndTheRunWithTheirTexts) {
  const std::string head =
      "\\beginnet{n}\n"
      "\\place{p}{\\name{P}}\n"
      "\\transition{t}{\\name{T}}\n";
  struct Case {
    std::string body;      // from line 4 on
    std::string expected;  // the whole error stream
  };
  const std::vector<Case> cases = {
      {"\\arc{a}{\\from{p} \\to{p}}", "false transition id: p\nAPNN - ERROR on the line 4, near `}'\n"},
      {"\\arc{a}{\\from{t} \\to{t}}", "false place id: t\nAPNN - ERROR on the line 4, near `}'\n"},
      {"\\arc{a}{\\from{x} \\to{t}}", "false id: x\nAPNN - ERROR on the line 4, near `}'\n"},
      {"\\arc{a}{\\from{p} \\to{t}}\n\\arc{b}{\\type{equal}}",
       "false arc type: \"equal\"\nAPNN - ERROR on the line 5, near `}'\n"},
      {"\n\\place{p}{}",
       "id p was previosly defined for the place on the line 2\nAPNN - ERROR on the line 5, near `}'\n"},
      {"\\transition{p}{}",
       "id p was previosly defined for the place on the line 2\nAPNN - ERROR on the line 4, near `}'\n"},
      {"\\place{t}{}",
       "id t was previosly defined for the transition on the line 3\nAPNN - ERROR on the line 4, near `}'\n"},
      {"\\place{q}{\n\\name{P}}",
       "name P was previosly defined for the place on the line 2\nAPNN - ERROR on the line 5, near `}'\n"},
      {"\\transition{u}{\\name{T}}",
       "name T was previosly defined for the transition on the line 3\nAPNN - ERROR on the line 4, near `}'\n"},
      {"\\transition{u}{\\function{ImmediateFiring}}",
       "syntax errorAPNN - ERROR on the line 4, near `ImmediateFiring'\n"},
      {"//x", "syntax errorAPNN - ERROR on the line 4, near `//x'\n"},
      {"\\place{q}{\\init{#min}}", "syntax errorAPNN - ERROR on the line 4, near `#min'\n"},
      {"\\place{q}{\\init{1;}}", "illegal character: ; '(0x3b)APNN: Lexical error on the line 4 at token ;\n"},
      {"// fine\n\\place{q}{\\init{\xc3\xa4}}",
       "illegal character: \xc3 '(0xc3)APNN: Lexical error on the line 5 at token \xc3\n"},
      // Nameless transitions share the empty name.
      {"\\transition{u}{}\n\\transition{v}{}", "transition exists!"},
      {"\\place{q}{} // no line end", "Unexpected end-of-file in commentAPNN: Lexical error on the line 4 at token \n"},
      {"\\place{q}{\\init{2} \\capacity{1}}",
       "the place q starts with 2 tokens, more than its capacity 1\nAPNN - ERROR on the line 4, near `}'\n"},
  };
  for (const Case& c : cases) {
    // The case marked "no line end" has to stop inside its comment, so it gets neither the line
    // break nor the closing keyword that the others receive.
    const std::string text = head + c.body + (c.body.find("no line end") == std::string::npos ? "\n\\endnet\n" : "");
    // Each case exits in its own child process, so the loop goes on and no parser state carries
    // over to the next case.
    EXPECT_EXIT(read(text), testing::ExitedWithCode(1), exactly(c.expected)) << c.body;
  }
}

TEST(ApnnDeathTest, DeepExpressionsExhaustTheParseStack) {
  std::string text = "\\beginnet{n}\n\\transition{t}{\\function{";
  // The blanks split the text into 10001 separate words, and that number exhausts the stack. The
  // far longer text in LongValuesAreRead has no blanks and is read normally.
  for (int i = 0; i < 10001; ++i) text += "a ";
  text += "}}\n\\endnet\n";
  EXPECT_EXIT(read(text), testing::ExitedWithCode(1), "^memory exhaustedAPNN - ERROR on the line 2, near `a'\n$");
}

TEST(Apnn, AnotherFileAfterAFailureStartsClean) {
  // Both reads run in this process and both define the id p. An id table left over from the failed
  // read would make the second one end the run with a duplicate id.
  EXPECT_NE(failure("\\beginnet{n}\\place{p}{\\init{0-1}}\\endnet"), "nothing raised");
  auto net = read("\\beginnet{m}\n\\place{p}{\\name{P}}\n\\endnet\n");
  EXPECT_EQ(net->getName(), "m");
  EXPECT_EQ(net->getNrPlaces(), 1u);
}

// A value of many terms in one chunk is one function text, as long as it is.
TEST(Apnn, LongValuesAreRead) {
  std::string product = "1", difference = "100000";
  // The loop runs 99999 times, so the product has 100000 factors of 1, and the difference is
  // 100000 - 99999 = 1. Both places must therefore start with one token.
  for (int i = 1; i < 100000; ++i) {
    product += "*1";
    difference += "-1";
  }
  auto net =
      read("\\beginnet{n}\n\\place{p}{\\init{" + product + "}}\n\\place{q}{\\init{" + difference + "}}\n\\endnet\n");
  EXPECT_EQ(net->findPlaceById("p")->getTokens(), 1u);
  EXPECT_EQ(net->findPlaceById("q")->getTokens(), 1u);
}

// A directory is a file that cannot be read: an error of that file, not
// the end of the process.
TEST(Apnn, ADirectoryIsAnErrorOfTheFile) {
  TempDir dir;
  const std::string folder = dir.file("net.apnn");
  std::filesystem::create_directory(folder);
  Functions f;
  try {
    kelvor::ptnet::parseAPNN(&f.parser, folder);
    FAIL() << "a directory read as a net";
  } catch (const vesk::exc::ParseExc& e) {
    EXPECT_EQ(e.getMsg(), "In file " + folder + " in line 1 ! APNN: input in flex scanner failed\n");
  }
}

// No text holds a NUL byte, a comment neither: the reader stops at the first
// one, also on a device that yields nothing else.
TEST(ApnnDeathTest, NulBytesEndTheRead) {
  // The length has to be given: built from the literal alone, the string would end at the NUL and
  // be empty.
  const std::string nul("\0", 1);
  EXPECT_EXIT(read("\\beginnet{n}\n// note " + nul + " more\n\\endnet\n"), testing::ExitedWithCode(1),
              "^illegal character: ");
  TempDir dir;
  const std::string zero = dir.file("zero.apnn");
  std::filesystem::create_symlink("/dev/zero", zero);
  // The device never ends and never yields a line break, so a reader that skipped NUL bytes would
  // run forever. The alarm then kills the child by a signal after 20 seconds, which does not count
  // as an exit with code 1 and fails the test.
  EXPECT_EXIT(
      {
        alarm(20);
        Functions f;
        kelvor::ptnet::parseAPNN(&f.parser, zero);
      },
      testing::ExitedWithCode(1), "^illegal character: ");
}
