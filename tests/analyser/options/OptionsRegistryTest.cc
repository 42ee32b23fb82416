/*
 * Drives an options registry through command lines, direct registration and help output, and
 * compares written text, flags, option values and exception messages exactly. The test owns the
 * options and the registry holds their addresses, so both live in one fixture or one scope.
 * Arguments go through ArgList into parse, which writes its messages to the given stream, sets the
 * registry's flags and stores values in the option objects. Tables of options also consult the
 * registry installed with oReg, where they look up "hidden-options", so tests that print one
 * install a registry containing that switch first.
 */
#include "analyser/options/OptionsRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ArgList.h"
#include "TestChoices.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OneOfOption.h"
#include "common/exc/Exc.h"

namespace {

using kelvor::options::BasicOption;
using kelvor::options::ChoiceElement;
using kelvor::options::OneOfOption;
using kelvor::options::Option;
using kelvor::options::OptionsRegistry;
using kelvor::options::oReg;
using kelvor::options::outputOptions;
using kelvor::test::ArgList;

// Turns an expected exception into a comparable string. If f returns normally the result is a
// marker text, so a missing throw shows up as a mismatch; exceptions of other types pass through
// to the caller.
template <class F>
std::string messageOf(F&& f) {
  try {
    f();
  } catch (const vesk::exc::Exc& e) {
    return e.getMsg();
  }
  return "<nothing thrown>";
}

// A small command line of every option kind, made the global registry.
struct ParseSetup {
  ParseSetup() {
    oReg(&reg);
    // Registration order is visible in the results: the report on repeated options lists
    // trans-order before count even when the command line repeats count first.
    for (Option* option :
         std::vector<Option*>{&hiddenOptions, &transOrder, &transient, &netFile, &sw, &count, &secret}) {
      reg.registerOption(option);
    }
    // Hiding affects only what is printed; both options can still be given on the command line.
    hiddenOptions.hideOption(true);
    secret.hideOption(true);
  }

  // Holds the addresses of the options below, so a ParseSetup has to be used where it was built
  // and is handed to the checks by reference.
  OptionsRegistry reg;
  // A third constructor argument is the default value. Such an option has a value before any parse
  // but does not count as explicitly set; the options built from two arguments have no value until
  // one is parsed.
  BasicOption<bool> hiddenOptions{"hidden-options", "a help request outputs also hidden options", false, ""};
  BasicOption<int> transOrder{"trans-order", "transition ordering", 5, ""};
  // Shares the beginning "trans" with trans-order, which makes --trans ambiguous while --trans-o
  // and --transi each select one option.
  BasicOption<double> transient{"transient", "transient analysis"};
  BasicOption<std::string> netFile{"net-file", "input file"};
  BasicOption<bool> sw{"sw", "a switch", false, ""};
  BasicOption<int> count{"count", "a count"};
  BasicOption<int> secret{"secret", "hidden count"};
};

// Heading of the report on repeated options. The expected value of repeatedDetected is derived
// from it below.
const std::string kRepeated = "\nThe following options can not be specified several times:\n";

TEST(OptionsRegistryParse, ArgumentTable) {
  struct Case {
    std::vector<std::string> args;
    bool error;
    bool explain;
    std::string output;
    // Looks at the option objects after the parse; may be empty when the text and flags say
    // enough.
    std::function<void(ParseSetup&)> check;
  };
  // Asks explicitlySet and not hasValue, because trans-order and sw have a value from their
  // defaults even when the command line never reached them.
  auto unset = [](ParseSetup& s) {
    EXPECT_FALSE(s.transOrder.explicitlySet());
    EXPECT_FALSE(s.transient.explicitlySet());
    EXPECT_FALSE(s.netFile.explicitlySet());
    EXPECT_FALSE(s.sw.explicitlySet());
    EXPECT_FALSE(s.count.explicitlySet());
  };
  auto swIs = [](bool value) {
    return [value](ParseSetup& s) {
      EXPECT_TRUE(s.sw.explicitlySet());
      EXPECT_EQ(s.sw.getValue(), value);
    };
  };
  // Rows use numbers other than the default 5, so a match shows that the argument really arrived.
  auto transOrderIs = [](int value) { return [value](ParseSetup& s) { EXPECT_EQ(s.transOrder.getValue(), value); }; };
  auto netFileIs = [](const std::string& value) {
    return [value](ParseSetup& s) { EXPECT_EQ(s.netFile.getValue(), value); };
  };
  // An explanation is written when its argument is reached. That is why this text has no "set: 2"
  // even in the row where --trans-order=2 follows the request.
  const std::string transOrderExplained = "--trans-order=\ttransition ordering (default: 5)\n\n";

  // The name ends at the first '=', so --net-file=a=b stores "a=b", and --n is enough for net-file
  // because no other name begins with n. A value is never taken from the next argument: in --count
  // --sw the count is missing and sw is still set. A '?' anywhere in the value asks for an
  // explanation, as in a?b, but the word help counts only in lower case. An explanation request is
  // not a first use of the name, and a switch given twice is not reported.
  const std::vector<Case> cases = {
      // Unique prefixes, exact names, case.
      {{"--trans"}, true, false, "ambiguous option --trans: --trans-order, --transient\n", unset},
      {{"--trans-o=1"}, false, false, "", transOrderIs(1)},
      {{"--transi=0.5"}, false, false, "", [](ParseSetup& s) { EXPECT_EQ(s.transient.getValue(), 0.5); }},
      {{"--transient=0.25"}, false, false, "", [](ParseSetup& s) { EXPECT_EQ(s.transient.getValue(), 0.25); }},
      {{"--trans-order=3"}, false, false, "", transOrderIs(3)},
      {{"--Net-file=x"}, true, false, "unknown option --Net-file\n", unset},
      {{"--net-file=a=b"}, false, false, "", netFileIs("a=b")},
      {{"--n=x.andl"}, false, false, "", netFileIs("x.andl")},
      {{"--transients=1"}, true, false, "unknown option --transients\n", unset},
      // Not an option at all; the parse goes on after it.
      {{"--"}, true, false, "no option name in --\n", unset},
      {{"--=x"}, true, false, "no option name in --=x\n", unset},
      {{"-sw"}, true, false, "unknown option -sw: options begin with --\n", unset},
      {{"sw"}, true, false, "unknown option sw: options begin with --\n", unset},
      {{"--bogus", "--count=3"},
       true,
       false,
       "unknown option --bogus\n",
       [](ParseSetup& s) { EXPECT_EQ(s.count.getValue(), 3); }},
      // Missing values; a switch needs none.
      {{"--count"}, true, false, "missing value for the option --count\n", unset},
      {{"--count="}, true, false, "missing value for the option --count\n", unset},
      {{"--co"}, true, false, "missing value for the option --count (given as --co)\n", unset},
      {{"--count", "--sw"}, true, false, "missing value for the option --count\n", swIs(true)},
      {{"--sw"}, false, false, "", swIs(true)},
      {{"--sw="}, false, false, "", swIs(true)},
      {{"--sw=false"}, false, false, "", swIs(false)},
      {{"--sw=0"}, false, false, "", swIs(false)},
      {{"--sw=FALSE"}, false, false, "", swIs(true)},
      // Explanation requests, switches included; they are not parsed.
      {{"--trans-order=?"}, false, true, transOrderExplained, unset},
      {{"--trans-order=help"}, false, true, transOrderExplained, unset},
      {{"--trans-order=a?b"}, false, true, transOrderExplained, unset},
      {{"--sw=?"}, false, true, "--sw\ta switch (default: false)\n\n", unset},
      {{"--count=?"}, false, true, "--count=\ta count\n\n", unset},
      {{"--net-file=HELP"}, false, false, "", netFileIs("HELP")},
      // Names given twice.
      {{"--trans-o=1", "--trans-order=2"},
       false,
       true,
       kRepeated + "--trans-order=   transition ordering (default: 5, set: 2)\n\n\n",
       transOrderIs(2)},
      {{"--trans-order=?", "--trans-order=2"}, false, true, transOrderExplained, transOrderIs(2)},
      {{"--sw", "--sw=0"}, false, false, "", swIs(false)},
      {{"--count=1", "--count=2", "--trans-order=3", "--trans-order=4"},
       false,
       true,
       kRepeated + "--trans-order=   transition ordering (default: 5, set: 4)\n"
                   "--count=         a count (set: 2)\n"
                   "\n\n",
       [](ParseSetup& s) {
         // The last value wins. Both names appear under one heading with their final values, so
         // the report is written after all arguments have been handled.
         EXPECT_EQ(s.count.getValue(), 2);
         EXPECT_EQ(s.transOrder.getValue(), 4);
       }},
      {{"--secret=1", "--secret=2"}, false, true, kRepeated + "\n\n", nullptr},
      {{"--hidden-options", "--secret=1", "--secret=2"},
       false,
       true,
       kRepeated + "-- <hidden> secret=hidden count (set: 2)\n\n\n",
       nullptr},
  };

  for (const Case& c : cases) {
    // Names the row by its arguments in the failure output.
    std::string joined;
    for (const std::string& arg : c.args) joined += arg + " ";
    SCOPED_TRACE(joined);
    // A new fixture for each row, since values and explicitlySet would otherwise carry over from
    // the row before. Its constructor also makes the new registry the global one.
    ParseSetup setup;
    ArgList args(c.args);
    std::ostringstream os;
    // The captures show that parse writes to os alone. Both are ended right after the call,
    // because gtest prints its failures to stdout and allows only one active capture per stream.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    setup.reg.parse(args.argc(), args.argv(), os);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(setup.reg.errorDetected(), c.error);
    EXPECT_EQ(setup.reg.explainRequested(), c.explain);
    // Repeated options are a fault of the command line, explanations are not.
    EXPECT_EQ(setup.reg.repeatedDetected(), c.output.compare(0, kRepeated.size(), kRepeated) == 0);
    EXPECT_EQ(os.str(), c.output);
    // Calling an empty std::function would throw, and rows with nullptr have one.
    if (c.check) c.check(setup);
  }
}

// An empty name is a beginning of every name, so it is ambiguous only if several options exist.
// With one option registered --=x sets it to "x", whereas the same argument is an error in the
// table above.
TEST(OptionsRegistryParse, EmptyNameSelectsTheOnlyOption) {
  OptionsRegistry reg;
  BasicOption<std::string> only("only", "");
  reg.registerOption(&only);
  ArgList args{"--=x"};
  std::ostringstream os;
  reg.parse(args.argc(), args.argv(), os);
  EXPECT_FALSE(reg.errorDetected());
  EXPECT_EQ(only.getValue(), "x");
}

// A value that can not be converted is not collected like an unknown name: the exception leaves
// parse at once. The --sw behind the bad argument shows this by staying unset.
TEST(OptionsRegistryParse, ExceptionOfParseHookEndsTheParse) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--count=12abc", "--sw"}, "can not convert to integer: 12abc"},
      {{"--transient=1,5", "--sw"}, "can not convert to double: 1,5"},
  };
  for (const Case& c : cases) {
    ParseSetup setup;
    ArgList args(c.args);
    std::ostringstream os;
    EXPECT_EQ(messageOf([&] { setup.reg.parse(args.argc(), args.argv(), os); }), c.message);
    // Both are checked in each row: one was not given, and the other must not keep a partial
    // result such as 12 from 12abc.
    EXPECT_FALSE(setup.count.hasValue());
    EXPECT_FALSE(setup.transient.hasValue());
    EXPECT_FALSE(setup.sw.explicitlySet());
  }
}

TEST(OptionsRegistryParse, LaterParseStartsWithClearedFlagsAndKeepsValues) {
  ParseSetup setup;
  std::ostringstream os;
  // Raises both flags at once: --bogus is the error, the second --count causes the report.
  ArgList first{"--count=1", "--count=2", "--bogus"};
  setup.reg.parse(first.argc(), first.argv(), os);
  EXPECT_TRUE(setup.reg.errorDetected());
  EXPECT_TRUE(setup.reg.explainRequested());

  ArgList second{"--count=3", "--sw"};
  std::ostringstream os2;
  setup.reg.parse(second.argc(), second.argv(), os2);
  EXPECT_FALSE(setup.reg.errorDetected());
  EXPECT_FALSE(setup.reg.explainRequested());
  // count already holds 2 from the first parse, yet giving it once more is no repetition; names
  // are counted within one call of parse.
  EXPECT_EQ(os2.str(), "");
  EXPECT_EQ(setup.count.getValue(), 3);
}

// Counts the registration hooks it receives.
class HookedOption : public BasicOption<bool> {
 public:
  using BasicOption<bool>::BasicOption;
  void onRegister(OptionsRegistry&) override { ++registered; }
  void onUnRegister(OptionsRegistry&) override { ++unregistered; }
  // Counts calls, so an option registered in two registries reaches 2.
  int registered = 0;
  int unregistered = 0;
};

TEST(OptionsRegistry, RegistrationFailuresLeaveTheRegistryUnchanged) {
  OptionsRegistry reg;
  BasicOption<std::string> netFile("net-file", "first");
  reg.registerOption(&netFile);

  struct Case {
    std::string name;
    std::string message;
  };
  // No name may be the beginning of another, whichever comes first: net is refused because of the
  // stored net-file, and net-file-2 because the stored net-file begins it.
  const std::vector<Case> cases = {
      {"", "empty shortcut"},
      {"net-file", "shortcut \"net-file\" was already registered"},
      {"net", "shortcut \"net\" is a prefix of shortcut \"net-file\" and could never be selected"},
      {"net-file-2", "shortcut \"net-file\" is a prefix of shortcut \"net-file-2\" and could never be selected"},
  };
  for (const Case& c : cases) {
    HookedOption other(c.name, "second");
    EXPECT_EQ(messageOf([&] { reg.registerOption(&other); }), c.message);
    // The hook must not run for a refused name. Hooks may register further options, as FileChoice
    // does, and those would remain after the failed call.
    EXPECT_EQ(other.registered, 0);
    EXPECT_EQ(reg.size(), 1u);
    EXPECT_EQ(reg.getOption("net-file"), &netFile);
  }
  // Names differing in case only are different names.
  BasicOption<std::string> upper("Net-file", "");
  // Succeeds because the comparison of names is case sensitive, also in the prefix rule.
  reg.registerOption(&upper);
  EXPECT_EQ(reg.size(), 2u);
}

TEST(OptionsRegistry, LookUpByExactName) {
  OptionsRegistry reg;
  BasicOption<int> threads("threads", "", 1, "");
  BasicOption<std::string> netFile("net-file", "");
  reg.registerOption(&threads);
  reg.registerOption(&netFile);

  EXPECT_EQ(reg.getOption("threads"), &threads);
  // The default counts as a value; nothing was parsed here.
  EXPECT_EQ(reg.getOptionValue<BasicOption<int>>("threads"), 1);
  EXPECT_TRUE(reg.hasOptionValue<BasicOption<int>>("threads"));
  EXPECT_TRUE(reg.hasOptionValue("threads"));
  EXPECT_FALSE(reg.hasOptionValue<BasicOption<std::string>>("net-file"));

  // Look-up takes no abbreviations, unlike parse: "thread" would select threads on a command line
  // but is an unknown name here.
  EXPECT_EQ(messageOf([&] { reg.getOption("thread"); }), "shortcut \"thread\" was not registered");
  EXPECT_EQ(messageOf([&] { reg.getOption(""); }), "empty shortcut");
  EXPECT_EQ(messageOf([&] { reg.getOptionValue<BasicOption<int>>("net"); }), "shortcut \"net\" was not registered");
  EXPECT_EQ(messageOf([&] { reg.hasOptionValue("Threads"); }), "shortcut \"Threads\" was not registered");
  // Reading through the wrong option type throws and does not convert, even though a value is
  // present.
  EXPECT_EQ(messageOf([&] { reg.getOptionValue<BasicOption<bool>>("threads"); }),
            "The option \"threads\" was read as a type it does not have");
  EXPECT_EQ(messageOf([&] { reg.getOptionValue<BasicOption<std::string>>("net-file"); }),
            "The option \"net-file\" was not set");
}

TEST(OptionsRegistry, NoGlobalRegistry) {
  // When all tests run in one process, earlier fixtures have already installed registries. This
  // line then also relies on a destroyed registry no longer being the global one.
  EXPECT_EQ(messageOf([] { oReg(); }), "no options registry set!");
  OptionsRegistry reg;
  EXPECT_EQ(oReg(&reg), &reg);
  EXPECT_EQ(oReg(), &reg);
}

TEST(OptionsRegistry, UnRegisterCallsHookAlsoForUnknownOption) {
  OptionsRegistry reg;
  HookedOption a("a", "");
  HookedOption b("b", "");
  reg.registerOption(&a);
  EXPECT_EQ(a.registered, 1);
  // b was never registered: its hook runs all the same, and the entry of a stays.
  reg.unRegisterOption(&b);
  EXPECT_EQ(b.unregistered, 1);
  EXPECT_EQ(reg.size(), 1u);
  reg.unRegisterOption(&a);
  EXPECT_EQ(a.unregistered, 1);
  EXPECT_EQ(reg.size(), 0u);
  // Registering it again works once it is gone.
  reg.registerOption(&a);
  EXPECT_EQ(reg.size(), 1u);
}

TEST(OptionsRegistry, RegisterAllRunsHooksForTheTarget) {
  OptionsRegistry source;
  OptionsRegistry target;
  HookedOption flag("flag", "");
  BasicOption<int> count("count", "");
  source.registerOption(&flag);
  source.registerOption(&count);

  source.registerAll(target);
  EXPECT_EQ(target.size(), 2u);
  EXPECT_EQ(target.getOption("count"), &count);
  // One call came from registering in source, the other from registerAll on target.
  EXPECT_EQ(flag.registered, 2);

  // Removes the options of source from the argument, not from source itself, which keeps both.
  source.unRegisterAll(target);
  EXPECT_EQ(target.size(), 0u);
  EXPECT_EQ(flag.unregistered, 1);
  EXPECT_EQ(source.size(), 2u);

  // Both calls refuse their own registry as argument, and the size afterwards shows that nothing
  // was added or removed on the way.
  EXPECT_EQ(messageOf([&] { source.registerAll(source); }), "self registration");
  EXPECT_EQ(messageOf([&] { source.unRegisterAll(source); }), "self unRegistration");
  EXPECT_EQ(source.size(), 2u);
}

TEST(OptionsRegistry, NoPresets) {
  OptionsRegistry reg;
  // An unknown or empty name gives null here, where getOption would throw.
  EXPECT_EQ(reg.query("philosophers"), nullptr);
  EXPECT_EQ(reg.query(""), nullptr);
}

// The help of a fixed command line.
struct HelpSetup {
  HelpSetup() {
    oReg(&reg);
    placeOrder.add(std::make_shared<kelvor::test::PlainChoice>("1", "Plain order (as read)"), false);
    // The flag true makes this choice the default, which the table shows as "(default: 5)".
    placeOrder.add(std::make_shared<kelvor::test::PlainChoice>("5", "Calculated like in [Qlm99]"), true);
    // This choice brings its own option, porder-read. It enters the registry through the
    // registration of placeOrder, which is why the expected tables have its row right below
    // place-order without a registerOption call here.
    placeOrder.add(std::make_shared<kelvor::test::FileChoice>("7", "porder-read", "file to read place ordering"),
                   false);
    // The plain help lists options in this order, so moving a call changes the expected tables.
    reg.registerOption(&help);
    reg.registerOption(&hiddenOptions);
    hiddenOptions.hideOption(true);
    reg.registerOption(&netFile);
    reg.registerOption(&placeOrder);
    reg.registerOption(&threads);
    reg.registerOption(&delta);
    reg.registerOption(&writeDot);
    writeDot.hideOption(true);
  }

  OptionsRegistry reg;
  BasicOption<bool> help{"help", "show help", false, ""};
  BasicOption<bool> hiddenOptions{"hidden-options", "a help request outputs also hidden options", false, ""};
  BasicOption<std::string> netFile{"net-file", "input file (*.apnn, *.andl, *.pnml)"};
  OneOfOption<std::shared_ptr<ChoiceElement>, true> placeOrder{"place-order", "place ordering algorithm"};
  // Line breaks in the help text are kept, and the following lines are indented to the help
  // column.
  BasicOption<int> threads{"threads", "number of threads\nsecond line\nthird line", 1, ""};
  BasicOption<double> delta{"delta", "step size", 0.000001, ""};
  BasicOption<std::string> writeDot{"write-dot", "write the DD representing the reachable states in dot format"};
};

const char* const kUsage =
    "Options names are case sensitive, they may be abbreviated if the\n"
    "\tabbreviation is unique. You can use \"help\" or \"?\" as\n"
    "\toption's argument to get its explanation.\n\n";

// Help text starts after 20 characters: the longest name, hidden-options, has 14, and 6 more are
// for the two dashes, the '=' and three blanks. The hidden row itself is absent but still sets the
// width.
const char* const kTableOff =
    "--help              show help (default: false)\n"
    "--net-file=         input file (*.apnn, *.andl, *.pnml)\n"
    "--place-order=      place ordering algorithm (default: 5) ...more...\n"
    "--porder-read=      file to read place ordering\n"
    "--threads=          number of threads\n"
    "                    second line\n"
    "                    third line (default: 1)\n"
    "--delta=            step size (default: 1.0e-06)\n";

// The mark in front of a hidden name overruns the column: 12 characters plus the 14 of
// hidden-options make 26, more than 20, so the help text follows without a blank.
const char* const kTableOn =
    "--help              show help (default: false)\n"
    "-- <hidden> hidden-optionsa help request outputs also hidden options (default: false, set: true)\n"
    "--net-file=         input file (*.apnn, *.andl, *.pnml)\n"
    "--place-order=      place ordering algorithm (default: 5) ...more...\n"
    "--porder-read=      file to read place ordering\n"
    "--threads=          number of threads\n"
    "                    second line\n"
    "                    third line (default: 1)\n"
    "--delta=            step size (default: 1.0e-06)\n"
    "-- <hidden> write-dot=write the DD representing the reachable states in dot format\n";

TEST(OptionsRegistryHelp, FixedOptionSetByteForByte) {
  HelpSetup setup;
  std::ostringstream off;
  setup.reg.outputHelp(off);
  EXPECT_EQ(off.str(), std::string(kUsage) + kTableOff + "\n\n");

  ArgList args{"--hidden-options"};
  std::ostringstream ignored;
  // Sets hidden-options in the registry that HelpSetup made global; the next outputHelp reads the
  // switch there and adds the hidden rows.
  setup.reg.parse(args.argc(), args.argv(), ignored);
  std::ostringstream on;
  setup.reg.outputHelp(on);
  EXPECT_EQ(on.str(), std::string(kUsage) + kTableOn + "\n\n");

  std::ostringstream usage;
  setup.reg.outputHelpOnUsage(usage);
  EXPECT_EQ(usage.str(), kUsage);
}

TEST(OptionsRegistryHelp, ColumnWidthFromLongestName) {
  OptionsRegistry reg;
  oReg(&reg);
  BasicOption<bool> hiddenOptions("hidden-options", "", false, "");
  reg.registerOption(&hiddenOptions);
  BasicOption<bool> a("a", "x");
  BasicOption<int> bbb("bbb", "y");
  std::ostringstream os;
  // The two options are not registered anywhere; only the switch is looked up. The width comes
  // from the list passed in: bbb has 3 letters, plus 6 makes 9, and the registered hidden-options
  // has no influence.
  outputOptions({&a, &bbb}, os);
  EXPECT_EQ(os.str(),
            "--a      x\n"
            "--bbb=   y\n");

  // A hidden name widens the column even while it is left out.
  BasicOption<int> longName("a-much-longer-name", "z");
  longName.hideOption(true);
  std::ostringstream wide;
  outputOptions({&a, &longName}, wide);
  // The hidden name has 18 characters, plus 6 makes 24; "--a" uses 3 of them, which leaves 21
  // blanks.
  EXPECT_EQ(wide.str(), "--a" + std::string(21, ' ') + "x\n");
}

TEST(OptionsRegistryHelp, SortedHelpAndSetOptions) {
  OptionsRegistry reg;
  oReg(&reg);
  BasicOption<bool> hiddenOptions("hidden-options", "h", false, "");
  BasicOption<std::string> porder("Porder-write", "p");
  BasicOption<int> max("max", "m");
  BasicOption<bool> alpha("alpha", "a");
  for (Option* option : std::vector<Option*>{&porder, &max, &hiddenOptions, &alpha}) reg.registerOption(option);
  hiddenOptions.hideOption(true);

  std::ostringstream sorted;
  reg.outputSortedHelp(sorted);
  // Sorting ignores case: Porder-write comes last, while a comparison by character code would put
  // the capital P first.
  EXPECT_EQ(sorted.str(), std::string(kUsage) +
                              "--alpha             a\n"
                              "--max=              m\n"
                              "--Porder-write=     p\n"
                              "\n\n");

  ArgList args{"--max=3", "--al"};
  std::ostringstream ignored;
  reg.parse(args.argc(), args.argv(), ignored);
  std::ostringstream explained;
  reg.explainSetOpts(explained);
  // Only explicitly set options are explained, ordered by name: alpha precedes max although it was
  // registered and given later.
  EXPECT_EQ(explained.str(), "--alpha\ta (set: true)\n\n--max=\tm (set: 3)\n\n");
}

TEST(OptionsRegistryHelp, EmptyRegistryWritesNothing) {
  OptionsRegistry reg;
  std::ostringstream os;
  // No registry is installed and no "hidden-options" exists, yet nothing throws: without options
  // even the usage text is left out.
  reg.outputHelp(os);
  reg.outputSortedHelp(os);
  EXPECT_EQ(os.str(), "");
}

TEST(OptionsRegistryHelp, TableNeedsTheHiddenOptionsSwitch) {
  OptionsRegistry reg;
  BasicOption<bool> a("a", "x");
  // One option is needed to get as far as the table; an empty registry returns before it looks for
  // the switch.
  reg.registerOption(&a);
  std::ostringstream os;
  EXPECT_EQ(messageOf([&] { reg.outputHelp(os); }), "no options registry set!");
  oReg(&reg);
  EXPECT_EQ(messageOf([&] { reg.outputHelp(os); }), "shortcut \"hidden-options\" was not registered");
}

}  // namespace
