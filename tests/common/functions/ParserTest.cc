/*
 * Checks the way from function text to tree: which texts are read, how the tree prints, and what
 * is reported when reading fails. The parser calls a builder that assembles the nodes, and
 * getFunction then hands out the result, which the caller must delete. Scanner and grammar keep
 * their state in globals, so a parse must not start inside another one, and a failed parse must
 * leave nothing behind for the next. Many tests therefore run good and bad texts through the same
 * kit.
 */
#include <gtest/gtest.h>

#include <boost/regex.hpp>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "FunctionTestSupport.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/parser/FunctionParseState.h"
#include "common/functions/repr/SimulatorFunction.h"

using namespace vesk::functions;
using kelvor::test::FunctionKit;

namespace {

struct PrintCase {
  std::string text;
  std::string printed;
};

TEST(FunctionParser, PrintsWhatItParsed) {
  // The printed brackets show the grouping. Minus and division group to the left, powers to the
  // right, and a leading minus binds tighter than * but looser than ^, so -a^b is -(a^b). In count
  // conditions | and & have equal rank and group to the left. Function names such as MAX and SQRT
  // are read in any case and print in lower case.
  const std::vector<PrintCase> cases = {
      {"a+b*c", "(a + (b * c))"},
      {"a-b-c", "((a-b)-c)"},
      {"a^b^c", "pow(a,pow(b,c))"},
      {"-a^b", "(-pow(a,b))"},
      {"-a*b", "((-a) * b)"},
      {"2^-3", "pow(2,(-3))"},
      {"a/b%c", "((a/b)%c)"},
      {"(a+b)*c", "((a + b) * c)"},
      {"2+x+3", "((2 + x) + 3)"},  // folding is the walks' business, not the parser's
      {"true1", "true1"},
      {"Sum", "Sum"},
      {"sumx", "sumx"},
      {"d3", "d3"},
      {"d + d2", "(d + d2)"},
      {"d(x) + d2(y)", "(d(x) + d2(y))"},
      {"1e3 + .5 + 2.5E-1", "((1000 + 0.5) + 0.25)"},
      {"sum(@{P_[0-9]+}@, 2)", "sum(@{P_[0-9]+}@, 2)"},
      {"f(a, g(b), c)", "f(a, g(b), c)"},
      {"min(1, x) + MAX(y) + prod(2,3) + #(a,b)", "(((min(1, x) + max(y)) + prod(2, 3)) + #(a, b))"},
      {"SQRT(x)+floor(x)+log10(x)+abs(x)", "(((sqrt(x) + floor(x)) + log10(x)) + abs(x))"},
      {"binomial(n, 2) * pow(x, 3)", "(binomial(n,2) * pow(x,3))"},
      {"MassAction(k*2)", "MassAction((k * 2))"},
      {"BioMassAction(1)", "MassAction(1)"},
      {"nlinlog(v)", "nlinlog(v)"},
      {"ScheduledFiring(1, 2, 3)", "ScheduledFiring(1,2,3)"},
      {"time * 2", "(time * 2)"},
      {"x // a comment\n", "x"},
      {"a\n+\tb\r", "(a + b)"},
      {"a{i}b{j+1}c", "a{i}b{(j + 1)}c"},
      {"count(x = @{P.*}@ : x = 1)", "count(x = { @{P.*}@}: (x=1))"},
      {"count(x = {a, b}, y = @{Q.*}@ : EQS{x:1, y:2} : x = y | x = 1 & y = 2)",
       "count(x = { a, b}, y = { @{Q.*}@}: EQS(x:1,y:2): (((x=y)|(x=1))&(y=2)))"},
      {"Move2DGrid(x, y, a, b, 1)", "Move2DGrid(x,y,a,b,1)"},
  };
  FunctionKit kit;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kit.print(c.text), c.printed);
  }
}

TEST(FunctionParser, NumbersAndTruthValues) {
  struct ValueCase {
    std::string text;
    double value;
  };
  // The spellings of infinity differ: oo is the largest double, the others the largest 32-bit
  // signed integer, so they do not compare equal.
  const std::vector<ValueCase> cases = {
      {"oo", DBL_MAX},
      {"INFINITY", 2147483647.0},
      {"\\infty", 2147483647.0},
      {"TRUE", 1},
      {"fAlSe", 0},
      {"2147483647", 2147483647.0},
      {"0.1", 0.1},
      {"7", 7},
      // A point without digits after it, as the net files write numbers.
      {"5.", 5},
      {"2.e1", 20},
  };
  FunctionKit kit;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto f = kit.parse(c.text);
    ASSERT_TRUE(f->isValue());
    EXPECT_EQ(f->getValue(), c.value);
  }
}

struct ErrorCase {
  std::string text;
  std::string reported;  // the text the exception carries
  unsigned position;
};

TEST(FunctionParser, ErrorsNameTextAndPosition) {
  // The position counts the characters read without blanks, including the token that did not fit:
  // a+*b fails at 3, after the star. Errors from the scanner carry their own message instead of
  // the text, and count only what came before, so x.y reports 1. MassAction is refused on either
  // side of a plus because it may only be the outermost operation.
  const std::vector<ErrorCase> cases = {
      {"p[1]", "p[1]", 2},
      {"a+", "a+", 2},
      {"a+*b", "a+*b", 3},
      {"a  +  *  b", "a  +  *  b", 3},  // blanks do not count
      {"MassAction(k)+1", "MassAction(k)+1", 14},
      {"1 + MassAction(k)", "1 + MassAction(k)", 12},
      {"1e", "1e", 2},  // 1 followed by the identifier e
      {"a | b", "a | b", 2},
      {"count(x = @{P.*}@)", "count(x = @{P.*}@)", 16},
      {"x.y", "illegal character: . ", 1},
      {"a + $", "illegal character: $ ", 2},
      {"x // no line end", "Unexpected end-of-file in comment", 1},
      {"2147483648", "integer out of range: 2147483648 ", 0},
      {"", "", 0},
      {"   \n ", "   \n ", 0},
      {"// only a comment\n", "// only a comment\n", 0},
  };
  FunctionKit kit;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      kit.parse(c.text);
      ADD_FAILURE() << "no exception";
    } catch (const ParseException& e) {
      EXPECT_EQ(e.toBeParsed(), c.reported);
      EXPECT_EQ(e.position(), c.position);
    }
  }
}

TEST(FunctionParser, ParseExceptionMessage) {
  FunctionKit kit;
  try {
    kit.parse("a+");
    FAIL();
  } catch (const ParseException& e) {
    EXPECT_EQ(e.getMsg(), "\nError when parsing function: 'a+' at position 2\n");
    // The full text starts with a source location that may change, so only the label is searched
    // for.
    EXPECT_NE(std::string(e.what()).find(": ParseException: "), std::string::npos);
  }
}

TEST(FunctionParser, ForbiddenSymbolReportsItsCode) {
  FunctionKit kit;
  try {
    // The grammar reads this name, but the builder refuses it while the tree is unfinished, hence
    // the placeholder instead of a function text.
    kit.parse("LevelInterpretation(x)");
    FAIL();
  } catch (const ForbiddenOperationException& e) {
    EXPECT_EQ(e.symbol(), Symbol::BIOLEVEL);
    EXPECT_EQ(e.function(), "<under build>");
  }
  EXPECT_EQ(kit.builder.lastSymbol(), 18);
}

TEST(FunctionParser, LastSymbolIsTheOutermostOperation) {
  FunctionKit kit;
  // The product inside is built first and the wrapper last, so the wrapper's symbol is the one
  // that remains.
  kit.parser.parse("MassAction(2*k)");
  EXPECT_EQ(kit.parser.getSymbol(), Symbol::BIOMASS);
  delete kit.parser.getFunction();
  kit.parser.parse("x");
  // A lone variable is no operation, and the symbol of the previous parse must not show through.
  EXPECT_EQ(kit.parser.getSymbol(), -2);
  delete kit.parser.getFunction();
}

// The firing wrappers name a transition's kind only as the outermost
// operation; they evaluate to their weight or delay.
TEST(FunctionParser, FiringWrappersAreOperations) {
  struct Case {
    std::string text;
    int symbol;
    std::string printed;
    double value;
  };
  const std::vector<Case> cases = {
      {"ImmediateFiring(2*3)", Symbol::IMMEDIATE, "ImmediateFiring((2 * 3))", 6},
      {"DeterministicFiring(0.5)", Symbol::DETERMINISTIC, "DeterministicFiring(0.5)", 0.5},
      {"ImmediateFiring(1) + 2", Symbol::ADD, "(ImmediateFiring(1) + 2)", 3},
  };
  FunctionKit kit;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Goes through the parser itself because the symbol is read from it before the function is
    // taken over.
    kit.parser.parse(c.text);
    EXPECT_EQ(kit.parser.getSymbol(), c.symbol);
    std::unique_ptr<Function> f(kit.parser.getFunction());
    EXPECT_EQ(f->toString(), c.printed);
    // These texts have no variables, so a null argument is enough.
    EXPECT_DOUBLE_EQ(f->compute(nullptr, 0), c.value);
  }
  EXPECT_THROW(kit.parse("ImmediateFiring(1, 2)"), ParseException);
}

TEST(FunctionParser, BadPlacePatternPassesTheRegexError) {
  FunctionKit kit;
  // The bracket opens a character set that is never closed. The library's own exception comes
  // through, so a handler for ParseException alone does not catch it.
  EXPECT_THROW(kit.parse("sum(@{[a}@)"), boost::regex_error);
}

TEST(FunctionParser, ArgumentsOfCallsArriveInSourceOrder) {
  FunctionKit kit;
  auto f = kit.parse("f(a, g(b, c+d), sum(e, h), k)");
  // A reference into the tree, so f must stay alive while it is used.
  const auto& root = dynamic_cast<SimulatorFunction&>(*f).getRoot();
  ASSERT_EQ(root.children.size(), 4u);
  EXPECT_EQ(root.children[1].children.size(), 2u);
  EXPECT_EQ(root.children[2].children.size(), 2u);
  // Name parts and expressions alternate: x, e1, y, e2, z make the five children.
  const auto lookup = kit.parse("x{e1}y{e2}z");
  const auto& l = dynamic_cast<SimulatorFunction&>(*lookup).getRoot();
  ASSERT_EQ(l.type, Symbol::LOOKUP);
  ASSERT_EQ(l.children.size(), 5u);
  EXPECT_EQ(l.children[0].type, Symbol::NAMEPART);
  EXPECT_EQ(l.children[1].type, Symbol::IDENT);
  EXPECT_EQ(l.children[2].type, Symbol::NAMEPART);
  EXPECT_EQ(l.children[4].type, Symbol::NAMEPART);
}

TEST(FunctionParser, DeepNestingParsesUpToTheLimit) {
  FunctionKit kit;
  const int depth = 1000;
  EXPECT_EQ(kit.print(std::string(depth, '(') + "x" + std::string(depth, ')')), "x");
  // Each unary minus is one node: the tree is as deep as the text.
  auto deep = kit.parse(std::string(3000, '-') + "x");
  EXPECT_EQ(deep->size(), 3001u);
  // Each minus prints as "(-" and ")", three characters, and the x adds one.
  EXPECT_EQ(deep->toString().size(), 3000u * 3 + 1);
  const std::string tooDeep = std::string(20000, '(') + "x" + std::string(20000, ')');
  EXPECT_THROW(kit.parse(tooDeep), ParseException);
  // Hitting the limit must not harm the parser: the next text reads as usual.
  EXPECT_EQ(kit.print("a+b"), "(a + b)");
}

TEST(FunctionParser, EveryParseStartsAfresh) {
  FunctionKit kit;
  // Each text fails at another stage: an illegal character, a missing bracket, an unfinished
  // comment, and a refusal by the builder after nodes were already made.
  const std::vector<std::string> failing = {"x.y", "a + (b", "x // c", "f(1) + LevelInterpretation(2)"};
  for (const auto& bad : failing) {
    SCOPED_TRACE(bad);
    EXPECT_ANY_THROW(kit.parse(bad));
    // Nothing of the failed parse is left: counters, buffer, builder nodes.
    try {
      kit.parse("a+*b");
      ADD_FAILURE();
    } catch (const ParseException& e) {
      // A counter carried over from the failed text would make this larger than 3.
      EXPECT_EQ(e.position(), 3u);
    }
    EXPECT_EQ(kit.print("min(a, b)"), "min(a, b)");
    EXPECT_EQ(function_LineNr, 0);
  }
}

TEST(FunctionParser, FailedParseKeepsThePreviousResult) {
  FunctionKit kit;
  kit.parser.parse("a");
  Function* first = kit.parser.getFunction();
  EXPECT_THROW(kit.parser.parse("a+"), ParseException);
  // The failed parse neither replaces nor frees the earlier result, so the pointer is still valid
  // and is deleted here exactly once.
  EXPECT_EQ(kit.parser.getFunction(), first);
  delete first;
  EXPECT_EQ(externBuilder_, &kit.builder);
}

// A builder whose variables parse another text: the shared grammar state
// makes that an error, not a corrupted parse.
class NestingBuilder : public SIMFunctionBuilder {
 public:
  using SIMFunctionBuilder::SIMFunctionBuilder;
  // Set after construction, because the parser needs the builder first. It must be set before a
  // variable is read, since processVariable uses it unchecked.
  BisonFunctionParser* parser = nullptr;
  void processVariable(const std::string& name) override {
    parser->parse("1+2");
    SIMFunctionBuilder::processVariable(name);
  }
};

TEST(FunctionParser, ParseInsideABuilderCallIsRefused) {
  FunctionRegistry registry;
  NestingBuilder builder(registry);
  BisonFunctionParser parser(builder);
  builder.parser = &parser;
  // Reading x makes the builder start a second parse while the first is still running.
  EXPECT_THROW(parser.parse("x"), vesk::exc::Exc);
  builder.parser = nullptr;
  FunctionKit kit;
  // The refusal must also release the shared state, or this separate parser would be refused as
  // well.
  EXPECT_EQ(kit.print("x+1"), "(x + 1)");
}

TEST(FunctionParser, StackModeIsRestored) {
  FunctionKit kit;
  EXPECT_FALSE(kit.builder.stackMode());
  kit.parse("a-b");
  EXPECT_FALSE(kit.builder.stackMode());
  // The mode must be reset when the parse throws too, so the reset cannot sit only at the end of a
  // successful parse.
  EXPECT_THROW(kit.parse("a-"), ParseException);
  EXPECT_FALSE(kit.builder.stackMode());
}

}  // namespace

// The grid functions take their arguments by position; another number of
// them is refused when the text is read, not met when it is printed or
// evaluated.
TEST(FunctionParser, GridFunctionsTakeTheirNumberOfArguments) {
  FunctionKit kit;
  // The counts lie on both sides of the accepted ones below, five for Move2DGrid and six for
  // CountXY, so a check for a minimum alone would not pass.
  for (const char* text : {"Move2DGrid(x)", "Move2DGrid(x, y, a, b)", "Move2DGrid(x, y, a, b, 1, 2)", "CountXY(x, y)",
                           "CountXY(x, y, a, b, c, d, e)"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(kit.parse(text), vesk::exc::Exc);
  }
  EXPECT_NO_THROW(kit.parse("Move2DGrid(x, y, cell_0_0, cell_4_9, 2)"));
  EXPECT_NO_THROW(kit.parse("CountXY(x, y, a_0_0, a_0_2, a_2_0, a_2_2)"));
}
