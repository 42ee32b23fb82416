/*
 * Checks how a typed command-line option turns text into a value and how it describes itself.
 * onParse converts the text and marks the option as explicitly set when that succeeds; getValue
 * then prefers the set value over the default and throws if there is neither. getDesc and explain
 * render the same state as text, so the tests compare exact strings, tabs and line ends included.
 */
#include "analyser/options/BasicOption.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/exc/Exc.h"

namespace {

using kelvor::options::BasicOption;
using kelvor::options::Option;
using kelvor::options::OptionsTraits;

// Runs f and returns the message of the Exc it throws. If nothing is thrown a marker text comes
// back, so a comparison with the expected message fails instead of passing unnoticed.
template <class F>
std::string messageOf(F&& f) {
  try {
    f();
  } catch (const vesk::exc::Exc& e) {
    return e.getMsg();
  }
  return "<nothing thrown>";
}

TEST(BasicOption, SwitchTexts) {
  struct Case {
    const char* text;
    bool expected;
  };
  // Only the exact texts "false" and "0" turn a switch off. A missing or empty text means on, and
  // so does "FALSE" or "00", since neither case nor numeric value is considered.
  const std::vector<Case> cases = {
      {nullptr, true}, {"", true},   {"false", false}, {"0", false},
      {"FALSE", true}, {"no", true}, {"00", true},     {"1", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OptionsTraits<bool>::fromCStr(c.text), c.expected) << (c.text ? c.text : "<null>");
    // The default is true, so a result of false can come only from the parsed text.
    BasicOption<bool> option("s", "switch", true, "");
    option.onParse(c.text);
    EXPECT_EQ(option.getValue(), c.expected);
    EXPECT_TRUE(option.explicitlySet());
  }
}

TEST(BasicOption, KindsOfArgument) {
  BasicOption<bool> b("b", "");
  BasicOption<int> i("i", "");
  BasicOption<double> d("d", "");
  BasicOption<std::string> s("s", "");
  EXPECT_FALSE(b.hasArgument());
  // A switch may be repeated and takes no argument; the options with values are the other way
  // round.
  EXPECT_TRUE(b.allowMultiple());
  for (Option* option : std::vector<Option*>{&i, &d, &s}) {
    EXPECT_TRUE(option->hasArgument()) << option->getShortcut();
    EXPECT_FALSE(option->allowMultiple()) << option->getShortcut();
  }
}

TEST(BasicOption, ValuesParsedFromText) {
  BasicOption<int> i("i", "");
  i.onParse("-42");
  EXPECT_EQ(i.getValue(), -42);
  i.onParse("7");
  EXPECT_EQ(i.getValue(), 7);

  BasicOption<double> d("d", "");
  d.onParse("1e-3");
  EXPECT_DOUBLE_EQ(d.getValue(), 0.001);

  BasicOption<std::string> s("s", "");
  s.onParse("a=b");
  EXPECT_EQ(s.getValue(), "a=b");
}

TEST(BasicOption, FailedConversionLeavesOptionUnset) {
  BasicOption<int> i("i", "count");
  // The whole text has to be a number: "12abc" is not cut down to 12. The message quotes the
  // option and the text as typed.
  EXPECT_EQ(messageOf([&] { i.onParse("12abc"); }), "can not convert to integer: --i=12abc");
  EXPECT_FALSE(i.hasValue());
  EXPECT_FALSE(i.explicitlySet());

  BasicOption<double> d("d", "real", 2.5, "");
  EXPECT_EQ(messageOf([&] { d.onParse("x1"); }), "can not convert to double: --d=x1");
  EXPECT_FALSE(d.explicitlySet());
  // The default stays in force after a failed conversion.
  EXPECT_EQ(d.getValue(), 2.5);

  i.onParse("3");
  // A trailing blank is enough to be rejected, and the 3 parsed before survives.
  EXPECT_EQ(messageOf([&] { i.onParse("4 "); }), "can not convert to integer: --i=4 ");
  EXPECT_EQ(i.getValue(), 3);
}

TEST(BasicOption, ValueWithoutDefaultOrSet) {
  BasicOption<std::string> s("net-file", "input file");
  EXPECT_FALSE(s.hasValue());
  EXPECT_FALSE(s.explicitlySet());
  EXPECT_EQ(messageOf([&] { s.getValue(); }), "The option \"net-file\" was not set");

  s.setDefaultValue("a.andl");
  EXPECT_TRUE(s.hasValue());
  // A default gives the option a value but does not count as set by the user.
  EXPECT_FALSE(s.explicitlySet());
  EXPECT_EQ(s.getValue(), "a.andl");

  s.setValue("b.andl");
  EXPECT_TRUE(s.explicitlySet());
  EXPECT_EQ(s.getValue(), "b.andl");
}

TEST(BasicOption, Descriptions) {
  BasicOption<bool> help("help", "show help", false, "");
  EXPECT_EQ(help.getDesc(), "show help (default: false)");

  BasicOption<double> eps("eps", "precision", 0.000001, "");
  // Doubles are shown in scientific form with one decimal, so 0.000001 reads 1.0e-06 and 0.5 reads
  // 5.0e-01.
  EXPECT_EQ(eps.getDesc(), "precision (default: 1.0e-06)");
  eps.onParse("0.5");
  EXPECT_EQ(eps.getDesc(), "precision (default: 1.0e-06, set: 5.0e-01)");

  BasicOption<double> step("step", "step");
  EXPECT_EQ(step.getDesc(), "step");
  step.onParse("2");
  EXPECT_EQ(step.getDesc(), "step (set: 2.0e+00)");

  BasicOption<int> threads("threads", "threads", 1, "");
  threads.setValue(-3);
  EXPECT_EQ(threads.getDesc(), "threads (default: 1, set: -3)");

  BasicOption<std::string> sep("sep", "separator", ",", "");
  EXPECT_EQ(sep.getDesc(), "separator (default: ,)");
}

TEST(BasicOption, Explanations) {
  struct Case {
    Option* option;
    std::string expected;
  };
  BasicOption<bool> x("x", "h");
  BasicOption<int> n("count", "how many", 4, "Counts things.\nSecond line.");
  BasicOption<std::string> s("s", "text");
  // The name is followed by "=" only if the option takes an argument. The longer explanation, when
  // there is one, goes between the first line and the closing blank line.
  const std::vector<Case> cases = {
      {&x, "--x\th\n\n"},
      {&n, "--count=\thow many (default: 4)\nCounts things.\nSecond line.\n\n"},
      {&s, "--s=\ttext\n\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream os;
    c.option->explain(os);
    EXPECT_EQ(os.str(), c.expected);
  }
  s.setExplanation("More.");
  std::ostringstream os;
  s.explain(os);
  EXPECT_EQ(os.str(), "--s=\ttext\nMore.\n\n");
}

TEST(BasicOption, ReadingThroughWrongTypeNamesTheOption) {
  BasicOption<int> n("threads", "", 1, "");
  const Option& option = n;
  EXPECT_EQ(option.getValue<BasicOption<int>>(), 1);
  // The type must match exactly; an int is not converted to bool or double on reading.
  EXPECT_EQ(messageOf([&] { option.getValue<BasicOption<bool>>(); }),
            "The option \"threads\" was read as a type it does not have");
  EXPECT_EQ(messageOf([&] { option.getValue<BasicOption<double>>(); }),
            "The option \"threads\" was read as a type it does not have");
}

}  // namespace
