// Default expressions, flattening and colour-function instantiation.
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/andl/Net.h"
#include "common/colexpr/DefaultExpressionCreator.h"
#include "common/colexpr/FunctionInstantiator.h"
#include "common/colexpr/NodeSubstituters.h"
#include "common/colexpr/Parser.h"
#include "common/colexpr/VariableSubstituter.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"

namespace {

using vesk::colexpr::colexpr_node;
using vesk::colexpr::DefaultExpressionCreator;
using vesk::colexpr::element_descriptor;
using vesk::colexpr::environment;
using vesk::colexpr::Symbol;
using V = std::vector<std::string>;

// A new parser for every text, so no parser object is shared between rows.
colexpr_node parse(const std::string& text) {
  vesk::colexpr::col_expr_parser p;
  return p(text);
}

// Integer sets A, B, C; the string set S; P = PROD(A, B); Q = PROD(P, C),
// whose first component type is P's printed type list; Dt the dot set.
// Variables x of A, y of B, p of P.
environment sample() {
  environment env;
  env.registerIntColorset("A", vesk::ds::IntSet(1, 3));
  env.registerIntColorset("B", vesk::ds::IntSet(1, 2));
  env.registerIntColorset("C", vesk::ds::IntSet(0, 4));
  env.registerStringColorset("S", vesk::ds::StringSet(std::string("{a,b}")));
  // The constructor takes the first component type and types.add appends the next, so the order of
  // these calls is the order of the tuple positions: A first, then B.
  element_descriptor p(element_descriptor::SET, "A");
  p.types.add("B");
  env.registerColorset("P", p, "PROD(A,B)");
  // Writing the first component as a type list is what makes the default expression of Q nest: the
  // pair over A and B comes first, then the variable over C.
  element_descriptor q(element_descriptor::SET, "<A,B>");
  q.types.add("C");
  env.registerColorset("Q", q, "PROD(P,C)");
  env.registerColorsetDescriptor("Dt", element_descriptor(element_descriptor::SET, "d"));
  env.registerVariable("x", "A");
  env.registerVariable("y", "B");
  env.registerVariable("p", "P");
  return env;
}

// The auxiliary variables with their colour sets, "name:set".
V auxiliaries(const environment& env) {
  // The leading underscore marks a made variable; x, y and p of sample() lack it. The tables
  // expect the names in sorted order: for (p, auto) over Q, _C__AUTO_VAR_0 is listed before _P_p0
  // although p stands first.
  V r;
  for (const std::string& n : env.varNames()) {
    if (n.front() == '_') r.push_back(n + ":" + env.getVarColorsetName(n));
  }
  return r;
}

// A made name joins "_", the colour set asked for, "_", the prefix and a counter: "_P_" + "p" +
// "0" is _P_p0. In Q the name keeps the outer set and the counter runs on through the nested pair,
// giving 0, 1 and 2, while each variable is registered with the set of its own position.
TEST(Substitution, DefaultExpressions) {
  const struct {
    const char* colorset;
    V fixed;
    const char* prefix;
    const char* text;
    V registered;
  } cases[] = {
      {"C", {}, "", "_C__AUX_VAR_0", {"_C__AUX_VAR_0:C"}},
      {"S", {}, "", "_S__AUX_VAR_0", {"_S__AUX_VAR_0:S"}},
      {"P", {}, "p", "(_P_p0,_P_p1)", {"_P_p0:A", "_P_p1:B"}},
      {"Q",
       {},
       "",
       "((_Q__AUX_VAR_0,_Q__AUX_VAR_1),_Q__AUX_VAR_2)",
       {"_Q__AUX_VAR_0:A", "_Q__AUX_VAR_1:B", "_Q__AUX_VAR_2:C"}},
      {"P", {"u", "v"}, "", "(u,v)", {}},
      // Given names come first; the counter only counts made ones.
      {"P", {"u"}, "", "(u,_P__AUX_VAR_0)", {"_P__AUX_VAR_0:B"}},
      {"Dt", {}, "", "dot", {}},
      {"Nope", {}, "", "", {}},
  };
  for (const auto& c : cases) {
    environment env = sample();
    // The creator is given this local copy, so the table row cannot change between the two calls.
    V fixed = c.fixed;
    DefaultExpressionCreator creator(env, fixed, "", c.prefix);
    EXPECT_EQ(creator(c.colorset), c.text) << c.colorset;
    EXPECT_EQ(auxiliaries(env), c.registered) << c.colorset;
    // A second call names the same variables and registers nothing.
    EXPECT_EQ(creator(c.colorset), c.text) << c.colorset;
    // Counted after the second call: had that call registered its variables anew, Q would show
    // more than three.
    EXPECT_EQ(env.nrAuxilaryVariables(), c.registered.size()) << c.colorset;
  }
}

// The prefix is a public field that the creator fills in when it is empty. A value set later is
// kept, and the counter starts again at 0 in each call, so the second call makes _A_q0 and not
// _A_q1.
TEST(Substitution, EmptyPrefixBecomesTheAuxiliaryOneAndStays) {
  environment env = sample();
  V fixed;
  DefaultExpressionCreator creator(env, fixed);
  creator("C");
  EXPECT_EQ(creator.prefix, "_AUX_VAR_");
  creator.prefix = "q";
  EXPECT_EQ(creator("A"), "_A_q0");
  EXPECT_EQ(creator.prefix, "q");
}

// Flattens text over the colour set; returns the new text form.
std::string flatten(environment& env, const std::string& colorset, colexpr_node& tree) {
  // Each object here is built from the one before it. Keep this order, so that the list and the
  // creator are still alive while the walk uses them.
  V fixed;
  DefaultExpressionCreator creator(env, fixed, colorset);
  vesk::colexpr::col_expr_variable_substituter substituter(creator);
  vesk::misc::modifier_complete_tree<vesk::colexpr::col_expr_variable_substituter> walk(substituter);
  // The walk rewrites the caller's tree in place, which lets a test flatten the same tree again.
  walk.visit_(tree);
  return tree.toString();
}

// A variable of a plain set, such as x, stays; p, whose set is a product, is replaced by a tuple
// of variables. The place in the tuple decides the set: auto stands second in (x, auto), so it
// gets a variable of B. Two uses of all over C share one variable.
TEST(Substitution, Flattening) {
  const struct {
    const char* colorset;
    const char* text;
    const char* flat;
    V registered;
  } cases[] = {
      {"C", "all", "all_C__ALL_VAR_0", {"_C__ALL_VAR_0:C"}},
      {"C", "all ++ 2`all", "(all_C__ALL_VAR_0++(2`all_C__ALL_VAR_0))", {"_C__ALL_VAR_0:C"}},
      {"P", "(x, auto)", "(x,auto_B__AUTO_VAR_0)", {"_B__AUTO_VAR_0:B"}},
      {"P", "all", "all(_P__ALL_VAR_0,_P__ALL_VAR_1)", {"_P__ALL_VAR_0:A", "_P__ALL_VAR_1:B"}},
      {"P", "p", "(_P_p0,_P_p1)", {"_P_p0:A", "_P_p1:B"}},
      // The element after p is resolved against its own position.
      {"Q", "(p, auto)", "((_P_p0,_P_p1),auto_C__AUTO_VAR_0)", {"_C__AUTO_VAR_0:C", "_P_p0:A", "_P_p1:B"}},
      {"Dt", "all", "alldot", {}},
      {"A", "[x > 1] f(all) -- x", "(([(x>1)]f(all_A__ALL_VAR_0))--x)", {"_A__ALL_VAR_0:A"}},
      {"A", "x + 1", "(x+1)", {}},
  };
  for (const auto& c : cases) {
    environment env = sample();
    colexpr_node tree = parse(c.text);
    EXPECT_EQ(flatten(env, c.colorset, tree), c.flat) << c.text;
    EXPECT_EQ(auxiliaries(env), c.registered) << c.text;
    // Flattening twice adds nothing.
    const std::string structure = tree.symbolize();
    // This pass meets a tree that already holds the made variables. symbolize() is compared
    // besides the text, so a change that shows in just one of the two forms is still noticed.
    flatten(env, c.colorset, tree);
    EXPECT_EQ(tree.symbolize(), structure) << c.text;
    EXPECT_EQ(tree.toString(), c.flat) << c.text;
    EXPECT_EQ(auxiliaries(env), c.registered) << c.text;
  }
}

// P has two component types, so a third element that needs one must raise an error. The position
// also counts inside an operation, as for p in 1 + p. The message shows the innermost tuple: for
// ((auto, x), y) it is (auto,x).
TEST(Substitution, FlatteningNeverReadsPastATypeList) {
  const struct {
    const char* colorset;
    const char* text;
    const char* message;
  } cases[] = {
      {"P", "(x, y, all)", "no colorset for all in the tuple (x,y,all)\n"},
      {"P", "(x, y, 1 + p)", "no colorset for p in the tuple (x,y,(1+p))\n"},
      {"Q", "((auto, x), y)", "no colorset for auto in the tuple (auto,x)\n"},
      {"Nope", "(all, x)", "no colorset for all in the tuple (all,x)\n"},
  };
  for (const auto& c : cases) {
    environment env = sample();
    colexpr_node tree = parse(c.text);
    try {
      flatten(env, c.colorset, tree);
      ADD_FAILURE() << c.text << " was flattened";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), c.message);
    }
  }
  // A colour set the environment does not know has an empty default text.
  environment env = sample();
  // Here all stands alone, so there is no tuple to name in a message, and the failure expected is
  // a ParseExc.
  colexpr_node tree = parse("all");
  EXPECT_THROW(flatten(env, "Nope", tree), vesk::exc::ParseExc);
}

// Builds a function over A whose parameters are of A too. The pairs hold the colour set first and
// the parameter name second; swapping them would name every parameter "A".
std::shared_ptr<vesk::andl::ColorFunction> function(const std::string& name, const V& params, const std::string& body) {
  std::list<std::pair<std::string, std::string>> list;
  for (const std::string& p : params) list.emplace_back("A", p);
  return std::make_shared<vesk::andl::ColorFunction>(name, "A", list, body);
}

// g calls f, so one instantiation leads to another. r calls itself, s reaches that cycle from
// outside, and p1 and q1 call each other. Registering such functions succeeds; the cycle is
// reported when a call is instantiated.
environment withFunctions() {
  environment env = sample();
  env.registerColorFunction(function("f", {"a", "b"}, "a * b"));
  env.registerColorFunction(function("g", {"a"}, "f(a, 2)"));
  env.registerColorFunction(function("h", {"a", "a"}, "a + 1"));
  env.registerColorFunction(function("r", {"a"}, "r(a) + 1"));
  env.registerColorFunction(function("s", {"a"}, "r(a)"));
  env.registerColorFunction(function("p1", {"a"}, "(q1(a), 1)"));
  env.registerColorFunction(function("q1", {"a"}, "-p1(a)"));
  return env;
}

// Replaces the calls in the caller's tree itself and returns its new text.
std::string instantiate(environment& env, colexpr_node& tree) {
  vesk::colexpr::col_expr_function_instantiator instantiator(env);
  vesk::misc::modifier_complete_tree<vesk::colexpr::col_expr_function_instantiator> walk(instantiator);
  walk.visit_(tree);
  return tree.toString();
}

// g(x) takes two steps: its body becomes f(x, 2), and the body of f then gives (x*2). f(b, a)
// shows that parameters are replaced together. One after the other, a * b would turn into b * b
// and then a * a.
TEST(Substitution, FunctionInstantiation) {
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"f(x + 1, y)", "((x+1)*y)"},
      // A body that is a call, and calls in the arguments.
      {"g(x)", "(x*2)"},
      {"f(g(x), f(1, 2))", "((x*2)*(1*2))"},
      // An argument is not searched for parameter names again.
      {"f(b, a)", "(b*a)"},
      // A parameter named twice keeps its first argument.
      {"h(1, 2)", "(1+1)"},
      {"(sum(x) + f(x, x), dot)", "((sum(x)+(x*x)),dot)"},
  };
  // One environment serves every row, as these rows check the resulting tree and not what is
  // registered.
  environment env = withFunctions();
  for (const auto& c : cases) {
    colexpr_node tree = parse(c.text);
    EXPECT_EQ(instantiate(env, tree), c.result) << c.text;
  }
  colexpr_node tree = parse("f(x + 1, y)");
  instantiate(env, tree);
  // The argument must be inserted as a subtree. Pasted as text it would read x + 1 * y, which
  // groups differently from the tree expected here.
  EXPECT_EQ(tree.symbolize(), parse("(x + 1) * y").symbolize());
}

// Too few arguments are refused, also for a call inside a larger term. A cycle is reported from
// the function that repeats: s(x) gives "r -> r" without s, as s is not part of the cycle.
TEST(Substitution, CallsThatCannotBeInstantiated) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"f(x)", "color function f takes 2 arguments, called with 1\n"},
      {"1 + g()", "color function g takes 1 arguments, called with 0\n"},
      {"r(x)", "color function r calls itself: r -> r\n"},
      {"s(x)", "color function r calls itself: r -> r\n"},
      {"p1(x)", "color function p1 calls itself: p1 -> q1 -> p1\n"},
  };
  environment env = withFunctions();
  for (const auto& c : cases) {
    colexpr_node tree = parse(c.text);
    try {
      instantiate(env, tree);
      ADD_FAILURE() << c.text << " became " << tree.toString();
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), c.message) << c.text;
    }
  }
}

// An unknown name is no error at this point: the result is false and the instantiation keeps the
// kind NONE. The instantiator is called directly on the node, without a walk, so both can be
// checked.
TEST(Substitution, ACallOfNoColourFunctionStaysAndIsLogged) {
  environment env = withFunctions();
  vesk::colexpr::function_instantiator instantiator(env);
  const int level = vesk::aux::loglevel();
  // Level 3 is enough for the lookup message. The former level is restored below, since the
  // setting is shared by the whole process.
  vesk::aux::loglevel() = 3;
  testing::internal::CaptureStderr();
  const bool found = instantiator(parse("nofun(x)"));
  const std::string log = testing::internal::GetCapturedStderr();
  vesk::aux::loglevel() = level;
  EXPECT_FALSE(found);
  EXPECT_NE(log.find("function_instantiator::look for function nofun"), std::string::npos) << log;
  EXPECT_EQ(instantiator.instantiation.kind, Symbol::NONE);
}

TEST(Substitution, NodeSubstitutersReplaceAfterTheWalk) {
  const environment env = sample();
  colexpr_node tree = parse("(a + b, c)");
  // An inserted tree is not searched for names again.
  const std::map<std::string, colexpr_node> names{{"a", parse("a * 2")}, {"c", parse("all")}};
  // a becomes a*2, and the a inside it stays although the map has an entry for that name. b has no
  // entry and is left alone, while c becomes all.
  vesk::colexpr::col_expr_name_substituter byName(env, names);
  vesk::misc::modifier_complete_tree<vesk::colexpr::col_expr_name_substituter> walkNames(byName);
  walkNames.visit_(tree);
  EXPECT_EQ(tree.toString(), "(((a*2)+b),all)");

  // An identifier replaced by a tree of identifiers: the inserted ones are
  // not replaced again.
  vesk::colexpr::col_expr_expression_substituter byKind(Symbol::IDENT, parse("(z, z)"));
  // Works on the tree left by the first walk, where a and b are the identifiers still present; 2
  // and all are of other kinds and stay. Replacing during the walk would find the inserted z again
  // and never come to an end.
  vesk::misc::modifier_complete_tree<vesk::colexpr::col_expr_expression_substituter> walkKinds(byKind);
  walkKinds.visit_(tree);
  EXPECT_EQ(tree.toString(), "((((z,z)*2)+(z,z)),all)");
}

}  // namespace
