// Names and rates in PRISM's own terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/export/PrismText.h"
#include "common/functions/parser/FunctionParser.h"
#include "common/functions/repr/SimulatorFunction.h"

using namespace kelvor::ctmc::prism;

namespace {

// A name that clashes gets one underscore at a time until it hits no other name. Place A is a
// reserved word and A_ is taken, so it ends as A__. Places are named first and keep priority:
// transition init finds init_ already given to a place and moves on to init__, and transition A
// has to pass A_ and A__ to reach A___.
TEST(PrismText, NamesPrismCannotTakeGetUnderscoresUntilTheyAreFree) {
  std::vector<std::string> places{"A", "A_", "x.1", "3p", "ok", "init"};
  std::vector<std::string> transitions{"init", "ok", "t", "A"};
  const Names names = prismNames(places, transitions);
  EXPECT_EQ(names.places.at("A"), "A__");  // A_ is a place's own name
  EXPECT_EQ(names.places.at("A_"), "A_");
  EXPECT_EQ(names.places.at("x.1"), "x_1");
  EXPECT_EQ(names.places.at("3p"), "_3p");
  EXPECT_EQ(names.places.at("ok"), "ok");
  EXPECT_EQ(names.places.at("init"), "init_");
  // No action is called like a variable.
  EXPECT_EQ(names.transitions.at("init"), "init__");
  EXPECT_EQ(names.transitions.at("ok"), "ok_");
  EXPECT_EQ(names.transitions.at("t"), "t");
  EXPECT_EQ(names.transitions.at("A"), "A___");
  // The names follow from the sets alone, not from their order.
  std::reverse(places.begin(), places.end());
  // Both lists are turned round, so a result that depended on which clashing name came first would
  // differ from the first one.
  std::reverse(transitions.begin(), transitions.end());
  const Names again = prismNames(places, transitions);
  EXPECT_EQ(again.places, names.places);
  EXPECT_EQ(again.transitions, names.transitions);
  for (const char* word : {"A", "E", "P", "R", "S", "init", "rate", "endmodule", "Pmax", "true", "min", "pow"})
    EXPECT_TRUE(reservedWord(word)) << word;
  EXPECT_FALSE(reservedWord("B"));
}

TEST(PrismText, RatesAreWrittenInPrismsFunctionsOrRefused) {
  kelvor::test::ChainKit kit("spn [n] { places: x = 1; y = 0; transitions: t : [x >= 1] : [x - 1] & [y + 1] : 1; }");
  // The map gives y another name than the net does, so an expected y_ shows that the text takes
  // its names from this map. z has no entry here, which is why the last case is refused.
  const std::map<std::string, std::string> places{{"x", "x"}, {"y", "y_"}};
  struct Case {
    const char* rate;
    const char* prism;  // nullptr: refused
  };
  // Several cases rest on a rewrite: abs(e) becomes the larger of e and -e, so x = 1 in abs(x - 3)
  // gives max(-2, 2) = 2. The binomial is written out for a constant lower number, and one that
  // varies with y is refused. In pow(x, y - 1) the exponent is -1 when y is 0, and the factor 1.0
  // makes the base a double.
  for (const Case& c : {Case{"2*x + y", "((2 * x) + y_)"},
                        Case{"binomial(x, 2)", "(x * (x - 1) / 2)"},
                        Case{"binomial(x, 0)", "1"},
                        Case{"binomial(x, 1)", "(x)"},
                        Case{"sqrt(y)", "pow(y_, 0.5)"},
                        Case{"sqr(x)", "pow(x, 2)"},
                        Case{"abs(x - 3)", "max((x - 3), (-(x - 3)))"},
                        Case{"exp(x)", "pow(2.718281828459045, x)"},
                        Case{"log(x)", "log(x, 2.718281828459045)"},
                        Case{"log10(x)", "log(x, 10)"},
                        Case{"x^2", "pow(x, 2)"},
                        Case{"pow(x, y - 1)", "pow(1.0 * x, (y_ - 1))"},
                        Case{"pow(x, 0.5)", "pow(x, 0.5)"},
                        Case{"floor(x / 2) + ceil(y / 3)", "(floor((x / 2)) + ceil((y_ / 3)))"},
                        Case{"x % 2", "mod(x, 2)"},
                        Case{"min(x, y, 3)", "min(x, y_, 3)"},
                        Case{"0.1 * x", "(0.1 * x)"},
                        Case{"1e-9 * x", "(1.0e-09 * x)"},
                        Case{"-x + 1", "((-x) + 1)"},
                        Case{"sin(x)", nullptr},
                        Case{"atan(x)", nullptr},
                        Case{"x % 1.5", nullptr},
                        Case{"binomial(x, y)", nullptr},
                        Case{"z * x", nullptr}}) {
    SCOPED_TRACE(c.rate);
    const std::unique_ptr<vesk::functions::Function> f(vesk::functions::parseFunctionString(kit.parser, c.rate));
    // The parser hands back the general function type, while the writer needs the root of the
    // expression tree, so the cast has to succeed before anything is compared.
    const auto* tree = dynamic_cast<const vesk::functions::SimulatorFunction*>(f.get());
    ASSERT_NE(tree, nullptr);
    if (c.prism != nullptr) {
      EXPECT_EQ(expression(tree->getRoot(), places), c.prism);
    } else {
      EXPECT_THROW(expression(tree->getRoot(), places), Unwritable);
    }
  }
}

}  // namespace
