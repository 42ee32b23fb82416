/*
 * Checks an option whose value is picked from a set of choices, each known by an id text. The
 * first tests use the option alone: add fills it, onParse selects by id, and explain lists the
 * choices with their marks. OrderSetup then puts it into a registry together with choices that
 * need sub-options, to check registration, parsing and the final onCheck. The last test uses the
 * same template with plain memory presets as choices, which have no sub-options.
 */
#include "analyser/options/OneOfOption.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ArgList.h"
#include "TestChoices.h"
#include "analyser/dd_memory/DDInitParams.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "common/exc/Exc.h"

namespace {

using kelvor::options::BasicOption;
using kelvor::options::ChoiceElement;
using kelvor::options::Option;
using kelvor::options::OptionsRegistry;
using kelvor::test::FileChoice;
using kelvor::test::PlainChoice;

using ChoiceOption = kelvor::options::OneOfOption<std::shared_ptr<ChoiceElement>, true>;

// Returns the message of the Exc thrown by f, or a marker that matches no expected message if f
// returns normally.
template <class F>
std::string messageOf(F&& f) {
  try {
    f();
  } catch (const vesk::exc::Exc& e) {
    return e.getMsg();
  }
  return "<nothing thrown>";
}

std::string explanation(const Option& option) {
  std::ostringstream os;
  option.explain(os);
  return os.str();
}

TEST(OneOfOption, ExplanationMarksDefaultAndSelection) {
  ChoiceOption placeOrder("place-order", "place ordering algorithm");
  auto plain = std::make_shared<PlainChoice>("1", "Plain order (as read)");
  auto qlm = std::make_shared<PlainChoice>("5", "Calculated like in [Qlm99]");
  placeOrder.add(plain, false);
  placeOrder.add(qlm, true);

  EXPECT_EQ(explanation(placeOrder),
            "--place-order=\tplace ordering algorithm\n"
            "1\tPlain order (as read)\n"
            "5\tCalculated like in [Qlm99]\t// default\n"
            "\n\n");

  placeOrder.onParse("1");
  EXPECT_TRUE(placeOrder.explicitlySet());
  // Shared pointers are compared, so it must be the very object that was added.
  EXPECT_EQ(placeOrder.getValue(), plain);
  EXPECT_EQ(explanation(placeOrder),
            "--place-order=\tplace ordering algorithm\n"
            "1\tPlain order (as read)\t// selected\n"
            "5\tCalculated like in [Qlm99]\t// default\n"
            "\n\n");

  // Parsing again replaces the earlier selection; a choice that is both default and selected gets
  // one combined mark.
  placeOrder.onParse("5");
  EXPECT_EQ(placeOrder.getValue(), qlm);
  EXPECT_EQ(explanation(placeOrder),
            "--place-order=\tplace ordering algorithm\n"
            "1\tPlain order (as read)\n"
            "5\tCalculated like in [Qlm99]\t// default & selected\n"
            "\n\n");
  EXPECT_EQ(placeOrder.getDesc(), "place ordering algorithm (default: 5) ...more...");
}

TEST(OneOfOption, MarksFollowIdentityNotDescription) {
  ChoiceOption option("o", "h");
  // Both choices carry the same description, so marks placed by comparing descriptions would show
  // up on both lines.
  option.add(std::make_shared<PlainChoice>("a", "same"), true);
  option.add(std::make_shared<PlainChoice>("b", "same"), false);
  option.onParse("b");
  EXPECT_EQ(explanation(option), "--o=\th\na\tsame\t// default\nb\tsame\t// selected\n\n\n");
}

TEST(OneOfOption, IdsAreTextsMatchedExactly) {
  ChoiceOption option("sim", "algorithm");
  // Added as 2, 10, 1 but listed as 1, 10, 2: ids sort as text, so "10" comes before "2".
  for (const char* id : {"2", "10", "1"}) option.add(std::make_shared<PlainChoice>(id, std::string("d") + id), false);
  option.add(std::make_shared<PlainChoice>("CSV", "csv"), false);
  EXPECT_EQ(explanation(option), "--sim=\talgorithm\n1\td1\n10\td10\n2\td2\nCSV\tcsv\n\n\n");

  // An id has to match character by character: no trimming, no case folding and no numeric
  // reading, so "01" does not select "1".
  for (const char* bad : {"01", "csv", "", " 1", "1 "}) {
    EXPECT_EQ(messageOf([&] { option.onParse(bad); }), std::string(bad) + " is not available");
  }
  EXPECT_FALSE(option.explicitlySet());
  option.onParse("10");
  EXPECT_EQ(option.getValue()->getId(), "10");
  // A rejected text leaves the earlier selection in place.
  EXPECT_EQ(messageOf([&] { option.onParse("3"); }), "3 is not available");
  EXPECT_EQ(option.getValue()->getId(), "10");
}

TEST(OneOfOption, WithoutDefaultOrSelection) {
  ChoiceOption option("unfolder", "engines for net unfolding");
  option.add(std::make_shared<PlainChoice>("IDD", "IDD-based unfolding"), false);
  EXPECT_FALSE(option.hasValue());
  EXPECT_FALSE(option.explicitlySet());
  EXPECT_EQ(option.getDesc(), "engines for net unfolding ...more...");
  EXPECT_EQ(explanation(option), "--unfolder=\tengines for net unfolding\nIDD\tIDD-based unfolding\n\n\n");
  EXPECT_EQ(messageOf([&] { option.getValue(); }), "The option \"unfolder\" was not set");
  EXPECT_TRUE(option.hasArgument());
  EXPECT_FALSE(option.allowMultiple());
}

TEST(OneOfOption, LaterDefaultAndSameIdReplace) {
  ChoiceOption option("o", "h");
  option.add(std::make_shared<PlainChoice>("a", "first"), true);
  auto b = std::make_shared<PlainChoice>("b", "second");
  // The second default takes over from the first, since an option has one default at most.
  option.add(b, true);
  EXPECT_EQ(option.getValue(), b);
  auto a2 = std::make_shared<PlainChoice>("a", "replaced");
  // An equal id replaces the stored choice instead of adding a second line, and the default stays
  // with b.
  option.add(a2, false);
  option.onParse("a");
  EXPECT_EQ(option.getValue(), a2);
  EXPECT_EQ(explanation(option), "--o=\th\na\treplaced\t// selected\nb\tsecond\t// default\n\n\n");
}

// An option with a choice that needs a sub-option.
struct OrderSetup {
  // The choices are added before the option is registered, because registration is the step that
  // brings in their sub-options. The option named after comes last, so the tests can see that the
  // sub-options are placed before it.
  OrderSetup() {
    kelvor::options::oReg(&reg);
    order.add(std::make_shared<PlainChoice>("1", "Plain order (as read)"), false);
    order.add(std::make_shared<PlainChoice>("5", "Calculated"), true);
    order.add(readChoice, false);
    order.add(writeChoice, false);
    reg.registerOption(&hiddenOptions);
    reg.registerOption(&order);
    reg.registerOption(&after);
  }

  OptionsRegistry reg;
  BasicOption<bool> hiddenOptions{"hidden-options", "", false, ""};
  ChoiceOption order{"trans-order", "transition ordering algorithm"};
  // Made by member initializers, so both choices exist when the constructor body adds them; tests
  // keep the pointers to compare with the selected value.
  std::shared_ptr<FileChoice> readChoice = std::make_shared<FileChoice>("6", "torder-read", "file to read");
  std::shared_ptr<FileChoice> writeChoice = std::make_shared<FileChoice>("9", "torder-other", "other file");
  BasicOption<int> after{"after", ""};
};

TEST(OneOfOption, SubOptionsFollowTheirOptionInIdOrder) {
  OrderSetup setup;
  // Three options are registered by hand and two come from the file choices.
  ASSERT_EQ(setup.reg.size(), 5u);
  std::ostringstream help;
  setup.reg.outputHelp(help);
  const std::string text = help.str();
  const auto order = text.find("--trans-order=");
  const auto read = text.find("--torder-read=");
  const auto other = text.find("--torder-other=");
  const auto after = text.find("--after=");
  EXPECT_LT(order, read);
  EXPECT_LT(read, other);
  EXPECT_LT(other, after);

  // Unregistering takes the sub-options out as well.
  setup.reg.unRegisterOption(&setup.order);
  // hidden-options and after remain: 5 less the option itself and its two sub-options.
  EXPECT_EQ(setup.reg.size(), 2u);
  EXPECT_EQ(messageOf([&] { setup.reg.getOption("torder-read"); }), "shortcut \"torder-read\" was not registered");
}

TEST(OneOfOption, ExplanationAddsTheChoicesOwnExplanations) {
  OrderSetup setup;
  EXPECT_EQ(explanation(setup.order),
            "--trans-order=\ttransition ordering algorithm\n"
            "1\tPlain order (as read)\n"
            "5\tCalculated\t// default\n"
            "6\tRead from a file given by --torder-read\n"
            "9\tRead from a file given by --torder-other\n"
            "\n"
            "--torder-read=\tfile to read\n\n"
            "--torder-other=\tother file\n\n"
            "\n");
}

TEST(OneOfOption, CheckAsksEveryChoice) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::vector<std::string> missing;
    std::string messages;
  };
  // The selected choice reports a sub-option it lacks through missing, without a message. A choice
  // that is not selected complains in messages if its sub-option was given. With no selection the
  // default 5 applies, which needs nothing. In the last case 9 lacks torder-other while
  // torder-read belongs to the unselected 6, so both kinds are reported by one call.
  const std::vector<Case> cases = {
      {{}, true, {}, ""},
      {{"--trans-order=1"}, true, {}, ""},
      {{"--trans-order=6"}, false, {"torder-read"}, ""},
      {{"--trans-order=6", "--torder-read=f"}, true, {}, ""},
      {{"--torder-read=f"}, false, {}, "--torder-read would be ignored\n"},
      {{"--torder-read=f", "--torder-other=g"},
       false,
       {},
       "--torder-read would be ignored\n--torder-other would be ignored\n"},
      {{"--trans-order=9", "--torder-read=f"}, false, {"torder-other"}, "--torder-read would be ignored\n"},
  };
  for (const Case& c : cases) {
    // Parsed values stay in the options, so every case starts from a new setup.
    OrderSetup setup;
    kelvor::test::ArgList args(c.args);
    std::ostringstream parseOut;
    setup.reg.parse(args.argc(), args.argv(), parseOut);
    ASSERT_FALSE(setup.reg.errorDetected());
    std::ostringstream messages;
    std::vector<Option*> missing;
    EXPECT_EQ(setup.order.onCheck(messages, missing), c.ok);
    std::vector<std::string> missingNames;
    for (const Option* option : missing) missingNames.push_back(option->getShortcut());
    EXPECT_EQ(missingNames, c.missing);
    EXPECT_EQ(messages.str(), c.messages);
  }
}

TEST(OneOfOption, UnknownChoiceEndsTheParse) {
  OrderSetup setup;
  kelvor::test::ArgList args{"--trans-order=77", "--after=1"};
  std::ostringstream os;
  // The exception leaves parse at the first argument, so --after=1 is not reached and that option
  // stays without a value.
  EXPECT_EQ(messageOf([&] { setup.reg.parse(args.argc(), args.argv(), os); }), "77 is not available");
  EXPECT_FALSE(setup.order.explicitlySet());
  EXPECT_FALSE(setup.after.hasValue());
}

TEST(OneOfOption, ReadThroughTheRegistry) {
  OrderSetup setup;
  // Shortened names work when they fit one option: "--torder-r" can mean only torder-read, while
  // "--torder-" would fit both sub-options.
  kelvor::test::ArgList args{"--trans-o=6", "--torder-r=x"};
  std::ostringstream os;
  setup.reg.parse(args.argc(), args.argv(), os);
  EXPECT_EQ(setup.reg.getOptionValue<ChoiceOption>("trans-order"), setup.readChoice);
  EXPECT_EQ(messageOf([&] { setup.reg.getOptionValue<BasicOption<int>>("trans-order"); }),
            "The option \"trans-order\" was read as a type it does not have");
}

}  // namespace

// A preset record and diagram handle of a test package.
namespace testdd {
struct Handle {};
struct Init {
  // The number printed in the preset's description as approximate megabytes.
  unsigned calcApproxSize() const { return size; }
  unsigned size;
};
}  // namespace testdd

// Ties the handle to its record type. The specialization must come before the first use of
// DDInitParams with this handle, so it stands ahead of the aliases below.
template <>
struct kelvor::dd_memory::DDInitOf<testdd::Handle> {
  using type = testdd::Init;
};

namespace {

using Preset = kelvor::dd_memory::DDInitParams<testdd::Handle>;
using PresetOption = kelvor::options::OneOfOption<std::shared_ptr<Preset>, false>;

TEST(OneOfOption, PlainValueChoicesOfMemoryPresets) {
  PresetOption memory("memory-dd", "memory requirements selection");
  memory.add(std::make_shared<Preset>(testdd::Init{86}, "0", "small"), false);
  memory.add(std::make_shared<Preset>(testdd::Init{1678}, "3", "xlarge"), true);
  EXPECT_EQ(memory.getDesc(), "memory requirements selection (default: 3) ...more...");
  EXPECT_EQ(explanation(memory),
            "--memory-dd=\tmemory requirements selection\n"
            "0\tsmall (approximate memory requirements: 86MB)\n"
            "3\txlarge (approximate memory requirements: 1678MB)\t// default\n"
            "\n\n");
  std::ostringstream os;
  std::vector<Option*> missing;
  // Presets have no sub-options, so the check passes and adds nothing to missing.
  EXPECT_TRUE(memory.onCheck(os, missing));
  EXPECT_TRUE(missing.empty());
  memory.onParse("0");
  // The selected preset "0" now wins over the default "3", and its record is reached unchanged
  // through the value.
  EXPECT_EQ(memory.getValue()->params.size, 86u);
  EXPECT_EQ(memory.getValue()->id, "0");
  // Choices are found by id; the description "small" does not select anything.
  EXPECT_EQ(messageOf([&] { memory.onParse("small"); }), "small is not available");
}

}  // namespace
