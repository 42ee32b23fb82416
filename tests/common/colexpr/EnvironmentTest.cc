// Registration, look-up and binding in the colour environment.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/andl/Net.h"
#include "common/colexpr/Environment.h"
#include "common/exc/Exc.h"

namespace {

using vesk::colexpr::element_descriptor;
using vesk::colexpr::environment;
using vesk::ds::IntSet;
using vesk::ds::StringSet;
using D = element_descriptor;

// The message of the environment's failure in f, or "no error".
std::string failure(const std::function<void()>& f) {
  // Exceptions of other types are not caught and fail the calling test.
  try {
    f();
  } catch (const vesk::exc::Exc& e) {
    // The reported origin is checked too, so an error with the right text raised from elsewhere
    // does not count. EXPECT_STREQ compares the characters, not the pointers.
    EXPECT_STREQ(e.file(), "vesk/colexpr/environment");
    return e.getMsg();
  }
  return "no error";
}

// A = {1..3}, S = {a,b,c}, CS = A restricted by (x>1), P = PROD(A, S);
// variables a of A, s of S, c of CS, p of P, u of a set never registered.
environment sample() {
  // Several tests rely on these exact sets. No values are bound, so reading a variable raises
  // until the test sets it.
  environment env;
  env.registerIntColorset("A", IntSet(1, 3));
  // The names are given out of order, yet the set holds them sorted as {a,b,c}. Bindings by index
  // count in that order: 0 is a, 1 is b, 2 is c.
  env.registerStringColorset("S", StringSet(std::string("{c,a,b}")));
  D constrained(D::CONSTRAINED_SET, "n");
  constrained.constraint = "(x>1)";
  // CS is registered through a descriptor and an expression, without an integer set. It therefore
  // has the type of an integer colour set but does not count as one in isIntColorset, and its
  // members cannot be fetched.
  env.registerColorset("CS", constrained, "A[x>1]");
  D product(D::SET, "A");
  product.types.add("S");
  env.registerColorset("P", product, "PROD(A,S)");
  env.registerVariable("a", "A");
  env.registerVariable("s", "S");
  env.registerVariable("c", "CS");
  env.registerVariable("p", "P");
  // Registering a variable does not require its colour set to exist; the gap shows up later, when
  // the name is looked up and comes back unspecified.
  env.registerVariable("u", "Nope");
  return env;
}

// What the look-ups show of a name.
std::string show(const environment& env, const std::string& name) {
  // The descriptor, the colour set, its expression and the variable's set are joined with bars, so
  // one string comparison covers the look-ups. A, for example, starts with s<n>|s<n>|{1..3}.
  std::string r = env.lookUpName(name).toString() + "|" + env.lookUpColorset(name).toString() + "|" +
                  env.lookUpColorsetExpression(name) + "|" + env.getVarColorsetName(name);
  // The members are fetched after the check, since getIntColorset raises for a name that is not an
  // integer colour set.
  if (env.isIntColorset(name)) r += "|int " + env.getIntColorset(name).toString();
  if (env.isStringColorset(name)) r += "|string " + env.getStringColorset(name).toString();
  return r;
}

// Covers the nine names of sample() and the count of auxiliary variables, so comparing two
// snapshots exposes a registration that failed halfway. Bindings are not part of it.
std::vector<std::string> snapshot(const environment& env) {
  std::vector<std::string> r;
  for (const char* name : {"A", "S", "CS", "P", "a", "s", "c", "p", "u"}) r.push_back(show(env, name));
  r.push_back(std::to_string(env.nrAuxilaryVariables()));
  return r;
}

// Colour sets and variables share one name space: the name of either blocks a new registration as
// a set, a variable or an auxiliary variable. The attempted sets, such as 1..9 for A, differ from
// the registered ones so that an overwrite would be visible in the snapshot.
TEST(Environment, FailingRegistrationChangesNothing) {
  const struct {
    std::function<void(environment&)> act;
    const char* message;
  } cases[] = {
      {[](environment& e) { e.registerIntColorset("a", IntSet(1, 9)); }, "unable to register Int colorset a\n"},
      {[](environment& e) { e.registerIntColorset("A", IntSet(1, 9)); }, "unable to register Int colorset A\n"},
      {[](environment& e) { e.registerStringColorset("s", StringSet(std::string("z"))); },
       "unable to register String colorset s\n"},
      {[](environment& e) { e.registerColorset("c", D(D::SET, "d"), "DOT"); }, "unable to register colorset c\n"},
      {[](environment& e) { e.registerColorsetDescriptor("S", D(D::SET, "d")); }, "unable to register colorset S\n"},
      {[](environment& e) { e.registerVariable("CS", "A"); }, "unable to register variable CS\n"},
      {[](environment& e) { e.registerAuxilaryVariable("p", "S"); }, "unable to register variable p\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    environment env = sample();
    const std::vector<std::string> before = snapshot(env);
    EXPECT_EQ(failure([&] { c.act(env); }), c.message);
    EXPECT_EQ(snapshot(env), before);
    // registerName reports a taken name by returning false, where the other registration calls
    // raise.
    EXPECT_FALSE(env.registerName("a", environment::COLORSET));
  }
}

TEST(Environment, RegisteredSetsAndNames) {
  const environment env = sample();
  EXPECT_EQ(show(env, "A"), "s<n>|s<n>|{1..3}||int {1..3}");
  EXPECT_EQ(show(env, "S"), "s<s>|s<s>|{a,b,c}||string {a,b,c}");
  // CS and P end after their expression, with no int or string part, because neither is registered
  // with members.
  EXPECT_EQ(show(env, "CS"), "s<n>|s<n>|A[x>1]|");
  EXPECT_EQ(show(env, "P"), "s<A,S>|s<A,S>|PROD(A,S)|");

  // A variable looks up as an element of its set's type. A set of n gives e<n>, and the product P
  // gives e<A,S> with its component names kept. The variable c also takes over the constraint of
  // CS, while u looks the same as zz, which was not registered at all.
  const struct {
    const char* name;
    const char* descriptor;
    const char* constraint;
  } names[] = {
      {"a", "e<n>", ""},   {"s", "e<s>", ""},        {"c", "e<n>", "(x>1)"},
      {"p", "e<A,S>", ""}, {"u", "unspecified", ""}, {"zz", "unspecified", ""},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    const D d = env.lookUpName(n.name);
    EXPECT_EQ(d.toString(), n.descriptor);
    EXPECT_EQ(d.constraint, n.constraint);
  }
  // The constraint is handed on but the kind is not: c is a plain ELEMENT although its set is a
  // CONSTRAINED_SET.
  EXPECT_EQ(env.lookUpName("c").type, D::ELEMENT);
  EXPECT_EQ(env.lookUpName("CS").type, D::CONSTRAINED_SET);

  EXPECT_TRUE(env.isIntVariable("a"));
  EXPECT_FALSE(env.isIntVariable("s"));
  EXPECT_TRUE(env.isStringVariable("s"));
  // The typed variable tests are false for the name of a colour set, even though it is registered.
  EXPECT_FALSE(env.isStringVariable("A"));
  EXPECT_FALSE(env.isVariable("A"));
  EXPECT_EQ(env.getIntVarColorset("a").toString(), "{1..3}");
  EXPECT_EQ(env.getStringVarColorset("s").toString(), "{a,b,c}");
  // The message names the variable's own colour set. An unregistered variable takes the same path
  // and is reported as having a wrong set type, not as unknown.
  EXPECT_EQ(failure([&] { env.getIntVarColorset("s"); }), "wrong set type 'S' for variable 's'\n");
  EXPECT_EQ(failure([&] { env.getIntVarColorset("nobody"); }), "wrong set type '' for variable 'nobody'\n");
  // The variable c has a registered set, but CS holds no string members, so it is refused like a
  // set of the wrong type.
  EXPECT_EQ(failure([&] { env.getStringVarColorset("c"); }), "wrong set type 'CS' for variable 'c'\n");
  EXPECT_EQ(failure([&] { env.getIntColorset("S"); }), "accessing undefined colorset: S\n");
  EXPECT_EQ(failure([&] { env.getStringColorset("CS"); }), "accessing undefined colorset: CS\n");
}

TEST(Environment, VariableNamesAreInByteOrder) {
  environment env;
  env.registerIntColorset("A", IntSet(0, 1));
  for (const char* name : {"b", "a10", "a9"}) env.registerVariable(name, "A");
  env.registerAuxilaryVariable("_A__AUX_VAR_0", "A");
  // The order goes by character code, not by number: the underscore precedes the small letters,
  // and a10 comes before a9 because '1' is less than '9'. Auxiliary variables are listed with the
  // others.
  EXPECT_EQ(env.varNames(), (std::vector<std::string>{"_A__AUX_VAR_0", "a10", "a9", "b"}));
}

TEST(Environment, BindingsStayInTheirDomains) {
  // The string rows use both forms of setStringVarValue, by index and by name. S has three
  // members, so -1 and 3 are the first indices outside it on either side. The messages are
  // compared exactly, including the missing space after the value.
  const struct {
    std::function<void(environment&)> act;
    const char* message;
  } cases[] = {
      {[](environment& e) { e.setIntVarValue("a", 7); }, "value: 7violates domain contraint of given colorset A\n"},
      {[](environment& e) { e.setIntVarValue("a", -1); }, "value: -1violates domain contraint of given colorset A\n"},
      {[](environment& e) { e.setStringVarValue("s", -1); },
       "value: -1violates domain contraint of given colorset S\n"},
      {[](environment& e) { e.setStringVarValue("s", 3); }, "value: 3violates domain contraint of given colorset S\n"},
      {[](environment& e) { e.setStringVarValue("s", std::string("zz")); },
       "value: zzviolates domain contraint of given colorset S\n"},
      {[](environment& e) { e.setIntVarValue("s", 1); }, "wrong set type 'S' for variable 's'\n"},
      {[](environment& e) { e.setStringVarValue("a", 0); }, "wrong set type 'A' for variable 'a'\n"},
      {[](environment& e) { e.setIntVarValue("nobody", 1); }, "wrong set type '' for variable 'nobody'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    environment env = sample();
    // Both variables are bound before the failing call, so the checks after it show that a refused
    // binding keeps the earlier value. Index 1 of S is b.
    env.setIntVarValue("a", 2);
    env.setStringVarValue("s", 1);
    EXPECT_EQ(failure([&] { c.act(env); }), c.message);
    EXPECT_EQ(env.getIntVarValue("a"), 2);
    EXPECT_EQ(env.getStringVarValue("s"), "b");
  }

  // A new environment is used here because the variables must start out unbound.
  environment env = sample();
  EXPECT_EQ(failure([&] { env.getIntVarValue("a"); }), "accessing unspecified value for variable: a\n");
  EXPECT_EQ(failure([&] { env.getStringVarValue("s"); }), "accessing unspecified value for variable: s\n");
  env.setStringVarValue("s", 0);
  EXPECT_EQ(env.getStringVarValue("s"), "a");
  env.setStringVarValue("s", std::string("c"));
  EXPECT_EQ(env.getStringVarValue("s"), "c");
  env.setIntVarValue("a", 3);
  // Binding a variable again replaces its value without an unset in between.
  env.setIntVarValue("a", 1);
  EXPECT_EQ(env.getIntVarValue("a"), 1);

  // Unsetting a variable of the other set type is reported and keeps the
  // other binding; unsetting an unbound variable is silent.
  testing::internal::CaptureStdout();
  // The calls are crossed on purpose: s belongs to a string set and a to an integer set. These two
  // print a line each, and the two unsets of a below add nothing to the output.
  env.unsetIntVarValue("s");
  env.unsetStringVarValue("a");
  env.unsetIntVarValue("a");
  env.unsetIntVarValue("a");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "error :no Int colorset defined for variable s \nerror :no String colorset defined for variable a \n");
  EXPECT_EQ(env.getStringVarValue("s"), "c");
  EXPECT_EQ(failure([&] { env.getIntVarValue("a"); }), "accessing unspecified value for variable: a\n");
  env.unsetStringVarValue("s");
  EXPECT_EQ(failure([&] { env.getStringVarValue("s"); }), "accessing unspecified value for variable: s\n");
}

TEST(Environment, RemovingAuxiliaryVariablesFreesTheirNames) {
  environment env = sample();
  env.registerAuxilaryVariable("_A__AUX_VAR_0", "A");
  env.registerAuxilaryVariable("_S__ALL_VAR_1", "S");
  env.setIntVarValue("_A__AUX_VAR_0", 3);
  env.setStringVarValue("_S__ALL_VAR_1", 2);
  // An ordinary variable is bound next to the auxiliary ones, to show that removing them leaves
  // its value 2 alone.
  env.setIntVarValue("a", 2);
  EXPECT_EQ(env.nrAuxilaryVariables(), 2u);

  env.removeAuxilaryVariables();
  EXPECT_EQ(env.nrAuxilaryVariables(), 0u);
  EXPECT_FALSE(env.isVariable("_A__AUX_VAR_0"));
  EXPECT_EQ(env.lookUpName("_S__ALL_VAR_1").toString(), "unspecified");
  // The variables of sample() remain, including u, whose colour set does not exist.
  EXPECT_EQ(env.varNames(), (std::vector<std::string>{"a", "c", "p", "s", "u"}));
  EXPECT_EQ(env.getIntVarValue("a"), 2);

  // The names are free again, and without their old bindings.
  EXPECT_TRUE(env.registerAuxilaryVariable("_A__AUX_VAR_0", "A"));
  // A freed name may come back in another role: the former string variable is now an integer
  // colour set.
  EXPECT_TRUE(env.registerIntColorset("_S__ALL_VAR_1", IntSet(5, 5)));
  // The value 3 from before the removal must not reappear when the name is registered again.
  EXPECT_EQ(failure([&] { env.getIntVarValue("_A__AUX_VAR_0"); }),
            "accessing unspecified value for variable: _A__AUX_VAR_0\n");
}

TEST(Environment, ColourFunctionsAreSharedAndLookedUpAsCopies) {
  using vesk::andl::ColorFunction;
  environment env = sample();
  env.registerColorFunction(
      std::make_shared<ColorFunction>("f", "A", std::list<std::pair<std::string, std::string>>{}, std::string("1")));
  // The pointer to the second function is kept so that the test can later change the function from
  // outside the environment.
  const auto second = std::make_shared<ColorFunction>(
      "f", "A", std::list<std::pair<std::string, std::string>>{{"A", "x"}}, std::string("x"));
  // Registering a second function f replaces the first, unlike a colour set or variable, where a
  // taken name raises.
  env.registerColorFunction(second);
  EXPECT_EQ(env.lookUpColorFunction("g"), nullptr);
  // Colour functions have a name space of their own.
  EXPECT_TRUE(env.registerVariable("f", "A"));

  const auto looked = env.lookUpColorFunction("f");
  ASSERT_NE(looked, nullptr);
  // The look-up gives a different object with the same contents, so a caller may alter its result,
  // as done below, without reaching the registered function.
  EXPECT_NE(looked, second);
  EXPECT_EQ(looked->body_, "x");
  EXPECT_EQ(looked->colorset_, "A");
  EXPECT_EQ(looked->params_, second->params_);
  looked->body_ = "changed";
  EXPECT_EQ(env.lookUpColorFunction("f")->body_, "x");

  // A copy shares the registered function but binds on its own.
  env.setIntVarValue("a", 2);
  env.setStringVarValue("s", 0);
  // Bindings are copied at this point and diverge afterwards: a becomes 3 in the copy and stays 2
  // in the original, and a variable added to the copy is unknown to the original.
  environment copy(env);
  EXPECT_EQ(copy.getIntVarValue("a"), 2);
  EXPECT_EQ(copy.getStringVarValue("s"), "a");
  copy.setIntVarValue("a", 3);
  copy.registerVariable("only_in_copy", "S");
  EXPECT_EQ(env.getIntVarValue("a"), 2);
  EXPECT_FALSE(env.isVariable("only_in_copy"));
  // The environments hold the function through the shared pointer, so a change made through second
  // shows up in both, in contrast to the change made through a looked-up copy.
  second->body_ = "x+1";
  EXPECT_EQ(copy.lookUpColorFunction("f")->body_, "x+1");
  EXPECT_EQ(env.lookUpColorFunction("f")->body_, "x+1");
}

}  // namespace
