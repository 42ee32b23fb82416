/*
 * Keeps a list of options it does not own, matches command-line arguments to them by unique prefix
 * and prints their help. Registration checks a new name against the whole list, and parse relies
 * on that: it indexes the names, resolves an argument to a position in the list, hands the value
 * to that option and counts occurrences by position. Unusable arguments are reported on the stream
 * and in flags, while misuse by code raises an exception. Printing a table, even that of repeated
 * options, needs a global registry that holds "hidden-options".
 */
#include "analyser/options/OptionsRegistry.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <ostream>

#include "analyser/options/BasicOption.h"
#include "analyser/options/RadixTree.h"
#include "common/auxi/TextHelpers.h"
#include "common/exc/Exc.h"

namespace kelvor::options {

namespace {

// Not owned: a registry made global must stay alive for as long as oReg() hands it out.
OptionsRegistry* globalRegistry = nullptr;

using PresetTable = radix_tree<std::string, OptionPresets>;

// Nothing fills it yet; created on first use.
PresetTable& presetTable() {
  static PresetTable table;
  return table;
}

const char* const usageText =
    "Options names are case sensitive, they may be abbreviated if the\n"
    "\tabbreviation is unique. You can use \"help\" or \"?\" as\n"
    "\toption's argument to get its explanation.\n\n";

// A "?" counts anywhere in the value, "help" only as the whole value: "a?b" asks for the
// explanation, "helper" is an ordinary value.
bool isExplanationRequest(const std::string& value) {
  return !value.empty() && (value.find('?') != std::string::npos || value == "help");
}

// Sorts a copy, because options_ itself keeps the registration order that outputHelp prints.
std::vector<Option*> sortedByName(const std::vector<Option*>& options) {
  std::vector<Option*> sorted(options);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Option* a, const Option* b) {
    return vesk::aux::caseILess(a->getShortcut(), b->getShortcut());
  });
  return sorted;
}

bool beginsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

OptionsRegistry::~OptionsRegistry() = default;

void OptionsRegistry::registerOption(Option* option) {
  const std::string& name = option->getShortcut();
  if (name.empty()) throw vesk::exc::Exc(VESK_HERE, "empty shortcut");
  for (const Option* registered : options_) {
    const std::string& other = registered->getShortcut();
    if (other == name) throw vesk::exc::Exc(VESK_HERE, "shortcut \"" + name + "\" was already registered");
    // Both directions are tested, since the shorter name may come second. With "net" and "network"
    // both present, "--net" would match two keys in parse and be refused as ambiguous.
    if (beginsWith(other, name) || beginsWith(name, other)) {
      const std::string& shorter = other.size() < name.size() ? other : name;
      const std::string& longer = other.size() < name.size() ? name : other;
      throw vesk::exc::Exc(VESK_HERE, "shortcut \"" + shorter + "\" is a prefix of shortcut \"" + longer +
                                          "\" and could never be selected");
    }
  }
  // The option enters the list before onRegister runs, so dependent options registered there are
  // checked against its name too.
  options_.push_back(option);
  option->onRegister(*this);
}

void OptionsRegistry::removeOption(Option* option) {
  auto it = std::find(options_.begin(), options_.end(), option);
  if (it != options_.end()) options_.erase(it);
}

void OptionsRegistry::unRegisterOption(Option* option) {
  // removeOption searches the list only after the callback, so the callback may itself remove
  // other options.
  option->onUnRegister(*this);
  removeOption(option);
}

void OptionsRegistry::parse(int argc, char** argv, std::ostream& os) {
  // The flags describe the latest parse only. If onParse throws, the check for repeated options
  // does not run.
  explainRequested_ = false;
  errorDetected_ = false;
  repeatedDetected_ = false;

  // The index and the counts both use positions in options_, so the list must not change until
  // parse returns.
  radix_tree<std::string, int> index;
  for (std::size_t i = 0; i < options_.size(); ++i) {
    index.insert({options_[i]->getShortcut(), static_cast<int>(i)});
  }
  std::vector<unsigned> counts(options_.size(), 0);
  std::vector<radix_tree_it<std::string, int>> matches;

  // One line per argument that cannot be used, naming it: the help that
  // follows would bury which one it was.
  const auto refuse = [&](const std::string& line) {
    errorDetected_ = true;
    os << line << "\n";
  };
  for (int a = 1; a < argc; ++a) {
    const char* arg = argv[a];
    if (arg == nullptr || std::strncmp(arg, "--", 2) != 0) {
      refuse("unknown option " + std::string(arg == nullptr ? "" : arg) + ": options begin with --");
      continue;
    }
    const std::string text(arg + 2);
    // Splits at the first "=": "--x=a=b" gives the name "x" and the value "a=b". "--x" and "--x="
    // both give an empty value.
    const std::size_t eq = text.find('=');
    const std::string name = eq == std::string::npos ? text : text.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : text.substr(eq + 1);

    index.prefix_match(name, matches);
    // A full name yields exactly one match, as no registered name begins another. With "abc" and
    // "abd", "--abc" selects the first, while "--ab" matches both and is refused.
    if (matches.size() != 1) {
      if (matches.empty()) {
        refuse("unknown option --" + name);
      } else if (name.empty() && options_.size() > 1) {
        refuse("no option name in " + std::string(arg));
      } else {
        std::string candidates;
        for (const auto& match : matches) candidates += (candidates.empty() ? "--" : ", --") + match->first;
        refuse("ambiguous option --" + name + ": " + candidates);
      }
      continue;
    }
    const int position = matches.front()->second;
    Option* option = options_[position];

    if (option->hasArgument() && value.empty()) {
      const std::string& full = option->getShortcut();
      refuse("missing value for the option --" + full + (name == full ? "" : " (given as --" + name + ")"));
      continue;
    }
    // Tested before onParse, so a request for the explanation neither changes the option nor
    // counts as an occurrence.
    if (isExplanationRequest(value)) {
      option->explain(os);
      explainRequested_ = true;
      continue;
    }
    // The pointer is valid only during this iteration; an option must copy the text it wants to
    // keep.
    option->onParse(value.c_str());
    ++counts[position];
  }

  // By now each occurrence has already reached onParse. Counting by position makes an abbreviation
  // and the full name the same option.
  std::vector<Option*> repeated;
  for (std::size_t i = 0; i < options_.size(); ++i) {
    if (counts[i] > 1 && !options_[i]->allowMultiple()) repeated.push_back(options_[i]);
  }
  if (!repeated.empty()) {
    explainRequested_ = true;
    repeatedDetected_ = true;
    os << "\nThe following options can not be specified several times:\n";
    outputOptions(repeated, os);
    os << "\n\n";
  }
}

Option* OptionsRegistry::getOption(const std::string& name) const {
  if (name.empty()) throw vesk::exc::Exc(VESK_HERE, "empty shortcut");
  for (Option* option : options_) {
    if (option->getShortcut() == name) return option;
  }
  throw vesk::exc::Exc(VESK_HERE, "shortcut \"" + name + "\" was not registered");
}

const OptionPresets* OptionsRegistry::query(const std::string& netName) const {
  auto match = presetTable().longest_match(netName);
  return match ? &match->second : nullptr;
}

void OptionsRegistry::outputHelpOnUsage(std::ostream& os) const { os << usageText; }

void OptionsRegistry::outputHelp(std::ostream& os) const {
  if (options_.empty()) return;
  outputHelpOnUsage(os);
  outputOptions(options_, os);
  os << "\n\n";
}

void OptionsRegistry::outputSortedHelp(std::ostream& os) const {
  if (options_.empty()) return;
  outputHelpOnUsage(os);
  outputOptions(sortedByName(options_), os);
  os << "\n\n";
}

void OptionsRegistry::explainSetOpts(std::ostream& os) const {
  for (const Option* option : sortedByName(options_)) {
    if (option->explicitlySet()) option->explain(os);
  }
}

void OptionsRegistry::registerAll(OptionsRegistry& target) const {
  if (&target == this) throw vesk::exc::Exc(VESK_HERE, "self registration");
  for (Option* option : options_) target.registerOption(option);
}

void OptionsRegistry::unRegisterAll(OptionsRegistry& target) const {
  // With the same registry, removeOption would erase from the very list the loop walks and
  // invalidate its iterators.
  if (&target == this) throw vesk::exc::Exc(VESK_HERE, "self unRegistration");
  for (Option* option : options_) {
    option->onUnRegister(target);
    // Has no effect if onUnRegister already took the option out.
    target.removeOption(option);
  }
}

OptionsRegistry* oReg(OptionsRegistry* registry) {
  if (registry != nullptr) {
    globalRegistry = registry;
    return registry;
  }
  if (globalRegistry == nullptr) throw vesk::exc::Exc(VESK_HERE, "no options registry set!");
  return globalRegistry;
}

void outputOptions(const std::vector<Option*>& options, std::ostream& os) {
  std::size_t longest = 0;
  for (const Option* option : options) longest = std::max(longest, option->getShortcut().size());
  // A visible head adds at most three characters to the name, "--" and "=", so three blanks
  // remain: a longest name of 10 gives width 16 and a head of 13. The hidden mark adds ten more;
  // setw does not cut, so such a description may start further right.
  const std::size_t width = longest + 6;

  os << std::left;
  // Read from the global registry even when the list belongs to another one.
  const bool showHidden = oReg()->getOptionValue<BasicOption<bool>>("hidden-options");
  const std::string indent(width, ' ');

  for (const Option* option : options) {
    if (option->hideOption() && !showHidden) continue;
    std::string head = "--";
    if (option->hideOption()) head += " <hidden> ";
    head += option->getShortcut();
    if (option->hasArgument()) head += "=";
    os << std::setw(static_cast<int>(width)) << head;

    const std::string desc = option->getDesc();
    if (desc.find('\n') == std::string::npos) {
      os << desc << "\n";
      continue;
    }
    for (char c : desc) {
      os << c;
      if (c == '\n') os << indent;
    }
    os << "\n";
  }
}

}  // namespace kelvor::options
