// Colour terms reduced to value nodes under bindings.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <boost/variant/get.hpp>

#include "common/colexpr/Reduction.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"
#include "tests/common/colexpr/TermEnvironment.h"

namespace {

using namespace vesk::colexpr;
using terms::parse;
using terms::sample;

// The kind and text form of a reduced node, and the integer it holds. SUM
// has no text form of its own, so its operands are shown.
std::string show(const colexpr_node& n) {
  // Symbol::name gives an operator its sign and a value its qualified kind. An unfolded x + 1.5
  // therefore reads "+ (2+1.5)", while a folded x + 1 starts with "Symbol::INTEGER".
  std::string r = Symbol::name(n.kind);
  if (n.kind == Symbol::SUM) {
    for (const colexpr_node& c : n.children) r += " " + c.toString();
    return r;
  }
  r += " " + n.toString();
  // boost::get<int> throws when the variant holds another type, so the number is read for INTEGER
  // nodes alone. It shows what the text hides: green prints by name, and "=1" proves the value
  // behind it.
  if (n.kind == Symbol::INTEGER) r += " =" + std::to_string(boost::get<int>(n.value));
  return r;
}

// Three rows show edge cases. -y steps from 1 back to 5 because N is cyclic. -s steps from "b" to
// "a". SUBSTR(s, 0, x + 9) asks for 11 characters of a one-character string and gets the one there
// is.
TEST(Reduction, TermsBecomeValuesAndKeepWhatCannotBeFolded) {
  // The flag matters for a constant standing alone: k becomes 5 with it and stays an identifier
  // without it. Inside k + 1 the constant is folded either way, giving 6.
  struct Case {
    const char* text;
    bool resolveConstants;
    const char* reduced;
  };
  // x = 2, y = 1 (the smallest of the cyclic N), b = true, c = green, s = "b".
  const Case cases[] = {
      {"x + 1", true, "Symbol::INTEGER 3 =3"},
      {"(x + y) * 2 ^ 2", true, "Symbol::INTEGER 12 =12"},
      {"(x, \"a\")", true, "Symbol::TUPLE (2,\"a\")"},
      {"b", true, "Symbol::INTEGER true =1"},
      {"c", true, "Symbol::INTEGER green =1"},
      {"red", true, "Symbol::INTEGER red =0"},
      {"red", false, "Symbol::INTEGER red =0"},
      {"k", true, "Symbol::INTEGER 5 =5"},
      {"k", false, "Symbol::IDENT k"},
      {"k + 1", true, "Symbol::INTEGER 6 =6"},
      {"k + 1", false, "Symbol::INTEGER 6 =6"},
      {"SUM(x, y)", true, "SUM 2 1"},
      {"x / 0", true, "/ (2/0)"},
      {"x % (y - 1)", true, "% (2%0)"},
      {"x + 1.5", true, "+ (2+1.5)"},
      {"x + \"a\"", true, "+ (2+\"a\")"},
      {"x + u", true, "+ (2+u)"},
      {"-y", true, "Symbol::INTEGER 5 =5"},
      {"+x", true, "Symbol::INTEGER 3 =3"},
      {"-s", true, "Symbol::STRING \"a\""},
      {"SUBSTR(\"hello\", 1, 3)", true, "Symbol::STRING \"ell\""},
      {"SUBSTR(s, 0, x + 9)", true, "Symbol::STRING \"b\""},
      {"LENGTH(\"abc\")", true, "Symbol::INTEGER 3 =3"},
      {"LENGTH(CONCAT(s, \"cd\")) + x", true, "Symbol::INTEGER 5 =5"},
      {"CONCAT(\"a\", s)", true, "Symbol::STRING \"ab\""},
      {"max(x, 3) + 1", true, "Symbol::INTEGER 4 =4"},
      {"max(c, red) * 2", true, "Symbol::INTEGER 2 =2"},
      {"{x, k}", true, "Symbol::COLORSET_DEFINITION {2,5}"},
      {"p[x]", true, "Symbol::COLORSET_DEFINITION {p,2}"},
      {"(dot, all, true)", true, "Symbol::TUPLE (dot,all,true)"},
      {"N", true, "Symbol::IDENT N"},
      {"[x + 1]", true, "Symbol::GUARD_EXPRESSION [3]"},
  };
  for (const Case& c : cases) {
    // Each row gets its own environment because the flag is written into it. sample(2) binds x to
    // 2 and leaves y at its default of 1.
    environment env = sample(2);
    env.resolveConstants = c.resolveConstants;
    EXPECT_EQ(show(reduce(parse(c.text), env)), c.reduced) << c.text << " resolveConstants " << c.resolveConstants;
  }
}

// The z rows fail because z is registered but never bound, also when it sits deeper, as in (1, z +
// 1).
TEST(Reduction, TermsItCannotReduceRaise) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"x == 1", "illegal operator in colexpr_node_result::put <==>\n"},
      {"(x, 1) ++ (x, 2)", "illegal operator in colexpr_node_result::put <++>\n"},
      {"z", "accessing unspecified value for variable: z\n"},
      {"(1, z + 1)", "accessing unspecified value for variable: z\n"},
      {"SUBSTR(\"hello\", 1)", "SUBSTR needs 3 arguments: SUBSTR(\"hello\",1)\n"},
      {"LENGTH()", "LENGTH needs 1 argument: LENGTH()\n"},
      {"2`p", "illegal operator in colexpr_node_result::put <Symbol::EXPRESSION>\n"},
  };
  for (const Case& c : cases) {
    const environment env = sample(2);
    // The text of the message is compared, which EXPECT_THROW cannot do. ADD_FAILURE marks a row
    // that raised nothing and lets the loop go on.
    try {
      reduce(parse(c.text), env);
      ADD_FAILURE() << c.text << " reduced";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), c.message) << c.text;
    }
  }
  // Start 3 lies beyond the two characters of "ab". The expected std::out_of_range would not be
  // caught by the handler in the loop above, so this case stands outside the table.
  const environment env = sample(2);
  EXPECT_THROW(reduce(parse("SUBSTR(\"ab\", 3, 1)"), env), std::out_of_range);
  // Calls go to the function language, which knows no f.
  EXPECT_THROW(reduce(parse("f(x)"), env), vesk::exc::Exc);
}

TEST(Reduction, DetailLogsShowEveryFoldingAndKeepUnprintableNodes) {
  // loglevel() hands out a reference to a shared setting. The old value is kept and put back so
  // that later tests in the same process log as before.
  const int level = vesk::aux::loglevel();
  vesk::aux::loglevel() = 4;
  testing::internal::CaptureStderr();
  const colexpr_node r = reduce(parse("SUM(x, y + 1)"), sample(2));
  const std::string log = testing::internal::GetCapturedStderr();
  vesk::aux::loglevel() = level;
  EXPECT_EQ(show(r), "SUM 2 2");
  // The log is searched for fragments, since other lines may surround them. x arrives at SUM as
  // the integer 2, and y + 1 is logged with its values as (1+1) before it folds to 2.
  EXPECT_NE(log.find("colexpr_node_result::put SUM : Symbol::INTEGER = 2"), std::string::npos) << log;
  EXPECT_NE(log.find("colexpr_node_result::finish: + : + = (1+1)"), std::string::npos) << log;
  EXPECT_NE(log.find("colexpr_node_result::finish: SUM : SUM = SUM"), std::string::npos) << log;
}

}  // namespace
