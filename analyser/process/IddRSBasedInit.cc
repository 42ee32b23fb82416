// Initialisation of the stochastic variant: orderings for simulation, the
// seed, the three input files and the implicit reward structures.
#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "analyser/auxi/ExpressionEvaluator.h"
#include "analyser/auxi/ResultValues.h"
#include "analyser/csl/CSLParser.h"
#include "analyser/net/andl_parser/RateCheck.h"
#include "analyser/ltl/LTLParser.h"
#include "analyser/process/DriverInit.h"
#include "analyser/process/FormulaFileRead.h"
#include "analyser/process/IddRSBased.h"
#include "analyser/process/RandomSeed.h"
#include "analyser/process/StochasticRoad.h"
#include "analyser/rewards/RewardsFile.h"
#include "analyser/rewards/TransitionRewardStructureEntry.h"
#include "common/auxi/TextHelpers.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"
#include "common/formula/reader/FormulaFunctions.h"
#include "common/formula/reader/FormulaNames.h"
#include "common/functions/Function.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/parser/FunctionParser.h"

namespace kelvor::process {

namespace {

// Ends both list messages of refuseUnobservedItems; the leading space joins it to the sentence
// before it.
const char* const kListSyntax =
    " (its items are separated by \":\", as in --observe=p1:p2:2*p3:@{p[0-9]+}@; an item in @{ }@ is a "
    "regular expression over the names)";

}  // namespace

// The order of steps matters: option texts are checked before an input file is read, and the
// rewards file and the implicit structures fill rewards_ before refuseUnobservedItems looks names
// up in it. A false from the base ends the initialisation with nothing stochastic done.
bool IddRSBased::doInit() {
  // Simulation numbers places and transitions as read unless told otherwise.
  if (simulative_.hasValue() || approximative_.hasValue() || ltlFile_.explicitlySet()) {
    // Set before Base::doInit so that the base initialisation already sees the value; an order
    // given by the user is kept.
    if (!placeOrder_.explicitlySet()) placeOrder_.onParse("1");
    if (!transOrder_.explicitlySet()) transOrder_.onParse("1");
  }
  if (!Base::doInit()) return false;
  // A PNML transition has no rate text: refused before any stochastic step
  // meets the empty rates (ignore-rates leaves out only the CSL checks).
  const bool csl = cslFile_.explicitlySet() && !ignoreRates_.getValue();
  const bool stochastic = takesSimulativeRoad(registry_) || asksForChain(registry_, csl);
  if (stochastic && netFileKind(netFile_.getValue()) == NetFileKind::pnml) {
    throw vesk::exc::Exc(VESK_HERE,
                         netFile_.getValue() + ": PNML nets carry no rates: stochastic analyses need rates from ANDL");
  }
  refuseUnusableOptionTexts();
  seedRandomNumbers(seed_.getValue());
  if (cslFile_.explicitlySet()) {
    // Depends on the file option alone, so it is set under ignore-rates too.
    cslRequested_ = true;
    readOrEnd("csl", cslFile_.getValue(), [&] { readCSL(cslFile_.getValue(), cslFormulas_); });
  }
  if (rewardFile_.explicitlySet())
    readOrEnd("rewards", rewardFile_.getValue(), [&] { readRewards(net_.get(), rewardFile_.getValue(), rewards_); });
  // Comes after the rewards file because add assigns by name: an implicit structure replaces one
  // of the same name from the file, for instance "time".
  if (!suppressImplicitRewards_.getValue()) addImplicitRewardStructures();
  refuseUnobservedItems();
  if (ltlFile_.explicitlySet())
    readOrEnd("ltl", ltlFile_.getValue(), [&] { readLTL(ltlFile_.getValue(), ltlFormulas_); });
  return true;
}

void IddRSBased::readLTL(const std::string& file, LTLFormulaList& formulas) const {
  // The parser gets only a pointer to these names, so they are kept in a local that outlives the
  // parse.
  const vesk::formula::NetNames names = netNames(*net_);
  kelvor::ltl_il::LTLParser(*parser_, &names).parseLTLFile(file, formulas);
}

void IddRSBased::readCSL(const std::string& file, CSLFormulaList& formulas) const {
  kelvor::csl::CSLParser(parser_.get()).parseCSLFile(file, formulas);
}

void IddRSBased::readRewards(const Net* net, const std::string& file, kelvor::rewards::RewardMap& rewards) const {
  kelvor::rewards::parseRewardsFile(*net, *parser_, file.c_str(), rewards);
}

// Takes one counted reference per parsed function and records it in rewardFunctions_, while the
// caller gets the bare pointer. An --observe item that is dropped after parsing stays recorded as
// well.
vesk::functions::Function* IddRSBased::rewardFunction(const std::string& text) {
  vesk::functions::Function* f = vesk::functions::parseFunctionString(*parser_, text);
  f->incRef();
  rewardFunctions_.push_back(f);
  return f;
}

// Fills rewards_ with one single-entry structure for time, each place and each transition, then
// with one for each --observe item that is an expression over places. The expressions come last
// because only items that match no existing name are treated as such.
void IddRSBased::addImplicitRewardStructures() {
  using kelvor::rewards::RewardEntries;
  using kelvor::rewards::RewardStructureEntry;
  const vesk::il::ILFormula always = vesk::il::ILFormula::createConst(vesk::il::ILFormula::TRUE_);
  auto add = [&](const std::string& name, std::shared_ptr<RewardStructureEntry> entry) {
    rewards_[name] = std::make_shared<RewardEntries>(RewardEntries{std::move(entry)});
  };
  // A reward of 1.0 in every state adds up to the elapsed time: 5 time units give 5.
  add("time", std::make_shared<RewardStructureEntry>(always, rewardFunction("1.0")));
  for (const auto* place : *plOrder_)
    add(place->getName(), std::make_shared<RewardStructureEntry>(always, rewardFunction(place->getName())));
  for (const auto* trans : *trOrder_)
    add(trans->getName(), std::make_shared<kelvor::rewards::TransitionRewardStructureEntry>(
                              always, rewardFunction("1.0"), trans->getName()));
  if (!observe_.hasValue()) return;

  // Maps each name to itself, taken before any expression is added, so the selection knows the
  // file's structures, time, places and transitions.
  std::map<std::string, std::string> names;
  for (const auto& entry : rewards_) names.emplace(entry.first, entry.first);
  std::vector<std::string> placeNames;
  for (const auto* place : *plOrder_) placeNames.push_back(place->getName());
  // Optional because it is constructed inside the try but read after it; ERROR ends the run, so it
  // holds a value below.
  std::optional<kelvor::aux::ExpressionEvaluator> selection;
  try {
    selection.emplace(names, observe_.getValue());
  } catch (const std::runtime_error& e) {
    ERROR("\n--observe: %s\n", e.what());
  }
  // With places p1 and p3, --observe=p1:2*p3 leaves only 2*p3 here, which becomes a structure
  // named "2*p3".
  for (const std::string& item : selection->getUnmatched()) {
    vesk::functions::Function* f = nullptr;
    try {
      f = rewardFunction(item);
      // Expands patterns inside the expression over the place names. A failure here or in the
      // parse only skips the item; as it never enters rewards_, refuseUnobservedItems ends the run
      // on it later.
      f->processRegularExpressions(placeNames);
    } catch (...) {
      std::cout << item << " is not a valid function!\n";
      continue;
    }
    // Over names that are no places it would observe nothing: refused with
    // the other items that name nothing.
    std::unique_ptr<vesk::functions::Function> g(f->copy());
    // Substitution is done on the copy, so names defined as functions are resolved for the check
    // while f is stored without it.
    g->substituteFunctions(builder_->registry());
    std::set<std::string> variables;
    g->getVariables(variables);
    if (std::any_of(variables.begin(), variables.end(),
                    [&](const std::string& v) { return net_->findPlaceByName(v) == nullptr; }))
      continue;
    // Stands outside the try above, whose catch-all would otherwise swallow the exception and
    // merely skip the item.
    refuseUnusableValue(*f, item);
    // The key is the item's exact text, by which refuseUnobservedItems finds it again.
    add(item, std::make_shared<RewardStructureEntry>(always, f));
  }
}

// Needs only the net and the option texts, not rewards_, so it can run before the input files are
// read.
void IddRSBased::refuseUnusableOptionTexts() const {
  for (const kelvor::options::BasicOption<std::string>* option : {&observe_, &listRewards_, &printRewardVector_}) {
    if (!option->hasValue()) continue;
    const std::string fault = kelvor::aux::patternFault(option->getValue());
    if (!fault.empty()) ERROR("\n--%s: %s\n", option->getShortcut().c_str(), fault.c_str());
  }
  if (!evalMeasure_.hasValue()) return;
  std::vector<std::string> placeNames;
  for (const auto* place : net_->getPlaces()) placeNames.push_back(place->getName());
  std::sort(placeNames.begin(), placeNames.end());
  // The fault text completes the message's sentence; an empty one means the expression is usable.
  const std::string fault = kelvor::net::rateFault(evalMeasure_.getValue(), *net_, placeNames, *parser_);
  if (!fault.empty()) ERROR("\n--eval-measure: the expression %s %s\n", evalMeasure_.getValue().c_str(), fault.c_str());
}

void IddRSBased::refuseUnobservedItems() const {
  std::map<std::string, std::string> names;
  for (const auto& entry : rewards_) names.emplace(entry.first, entry.first);
  // A pattern the library gives up matching, named with its option.
  for (const kelvor::options::BasicOption<std::string>* option : {&observe_, &listRewards_, &printRewardVector_}) {
    if (!option->hasValue()) continue;
    // Built only for the exception it may throw. With implicit rewards suppressed, this is the
    // first time the --observe list is evaluated over the names.
    try {
      (void)kelvor::aux::ExpressionEvaluator(names, option->getValue());
    } catch (const std::runtime_error& e) {
      ERROR("\n--%s: %s\n", option->getShortcut().c_str(), e.what());
    }
  }
  if (!observe_.hasValue()) return;
  std::vector<std::string> items;
  vesk::aux::tokenize(observe_.getValue(), items, kelvor::aux::separator);
  if (items.empty()) ERROR("\n--observe: the list names nothing%s\n", kListSyntax);
  for (const std::string& item : items) {
    // Each item is evaluated alone, so that in p1:p9 a valid p1 cannot hide an unknown p9 and the
    // message can name the culprit.
    const kelvor::aux::ExpressionEvaluator selection(names, item);
    if (!selection.getNames().empty()) continue;
    // Plain text that names nothing is returned as unmatched; if that list is empty too, the item
    // was a pattern without a hit. So p9 "is no" place, while @{q[0-9]+}@ "matches no" place.
    const bool pattern = selection.getUnmatched().empty();
    const std::string what = suppressImplicitRewards_.getValue()
                           ? "reward structure of the rewards file (places and transitions are left out with "
                             "--suppress-implicit-rewards)"
                           : "place, transition, reward structure or expression over places";
    ERROR("\n--observe: %s%s%s%s\n", item.c_str(), pattern ? " matches no " : " is no ", what.c_str(), kListSyntax);
  }
}

void IddRSBased::refuseUnusableValue(const vesk::functions::Function& f, const std::string& item) const {
  // One value everywhere: where the chain is built it would be named with a
  // marking, a simulation would take a value that is not a number as 0.
  std::unique_ptr<vesk::functions::Function> g(f.copy());
  // Resolves named functions first, so that an item built only from constant ones is recognised as
  // constant.
  g->substituteFunctions(builder_->registry());
  // An item whose value depends on the marking passes here; it has no single value to judge.
  if (!vesk::formula::isConstant(*g)) return;
  const std::string fault = kelvor::aux::valueFault(vesk::formula::valueAtStart(*g));
  if (!fault.empty()) throw vesk::exc::Exc(VESK_HERE, "--observe: the expression " + item + " " + fault);
}

}  // namespace kelvor::process
