/*
 * Writes the model as ANDL text: constants, places with their initial tokens, then one line per
 * transition with guard, update and rate. doExport first settles the reward question, turning the
 * chosen structure into a list of reward transitions through levelRewards, and only then opens the
 * file. writeTransitionsANDL is called once per group of transitions and takes each rate from
 * exportedRate. In reward mode the accumulated reward is counted in tokens of p_y, each worth
 * delta_y, and this touches every transition line through a shared guard.
 */
#include "analyser/ctmc/export/ANDLExport.h"

#include <iostream>
#include <memory>

#include "analyser/ctmc/engine/VanishingPaths.h"
#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet/Trans.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "common/auxi/OutputFile.h"
#include "common/exc/Messages.h"
#include "common/functions/Function.h"
#include "common/idd/ALEl.h"

namespace kelvor::ctmc {

using vesk::idd::ALEl;

void ANDLExport::doExport() {
  std::cout << "exporting to abstract  net  description language! no support for ACTION::ASSIGN!\n";
  // The reward transitions before the file: the structure may be refused.
  vesk::ulist::UList rewardTransitions;
  if (rewardMode) {
    const kelvor::options::Option* option = kelvor::options::oReg()->getOption("export-reward-andl");
    const std::string name = option != nullptr && option->hasValue()
                                 ? option->getValue<kelvor::options::BasicOption<std::string>>()
                                 : std::string();
    const auto found = model->rewardStructures.find(name);
    if (found == model->rewardStructures.end()) ERROR("unkown reward structur: %s \n", name.c_str());
    // As the reward levels take them: an immediate transition's rewards at
    // the rates the tangible markings lead through its firings (a reward
    // transition enabled only where immediate ones fire would never fire).
    const auto level = levelRewards(*model, found->second);
    // After levelRewards the second list holds just rewards per firing that could not be turned
    // into rates, and a rate is all that a y_inc_ transition can carry.
    if (!level.second.empty())
      ERROR(
          "The reward structure %s cannot be written as ANDL: the rewards per firing of %s have no form in the "
          "reward place, which counts the reward earned over time\n",
          name.c_str(), perFiring.empty() ? "its transitions" : perFiring.c_str());
    for (const SubCTMCDescription& block : level.first) {
      if (block.transitions.empty()) {
        std::cout << "empty list\n";
      } else {
        for (auto it = block.transitions.begin(); !it.atEnd(); ++it) {
          std::cout << *it << " ";
          // These records have no net transition behind them; they are written later under the
          // name y_inc_ and their number.
          rewardTransitions.append(*it);
        }
        std::cout << "\n";
      }
    }
  }
  // exportedRate can throw in the middle of the transition lines, when part of the text is already
  // written; the guard then removes the file.
  const RemovedUnlessFinished guard(path);
  vesk::aux::OutputFile file(path);
  // The export is the run's only work: it cannot end as a success.
  if (!file.isOpen()) ERROR("could not export to file: %s\n", path.c_str());
  std::ostream& os = file.stream();
  const bool gspn = model->hasTimelessOrTimed();
  os << (gspn ? "gspn" : "spn") << " [ "
     << "net_name"
     << " ] {\n";
  os << "constants: \n";
  if (rewardMode)
    os << "\tint steps ; // the number of reward levels\n"
       << "\tdouble y ; // the reward value which should be achieved\n"
       << "\tdouble delta_y = y / steps; // the reward represented by a token in p_y\n";
  os << "places: \n";
  if (rewardMode) os << "\t p_y = 0 ; // the reward place\n";
  const auto& plOrder = model->getPlOrder();
  const uint32_t vars = vesk::idd::Idd::getVarNr();
  // Position i in plOrder belongs to variable i of the decision diagram, the same numbering that
  // e.var uses in the transition lines.
  for (uint32_t i = 0; i < vars; ++i) os << "\t" << plOrder[i]->getName() << " = " << plOrder[i]->getTokens() << ";\n";
  os << "transitions: \n";
  // A kind names the transitions after it: one without any is no section,
  // and the reward transitions are stochastic ones among the others.
  const vesk::ulist::UList& stochastic = model->getStochasticTransitions();
  if (!stochastic.empty() || !rewardTransitions.empty()) os << "stochastic:  \n";
  writeTransitionsANDL(stochastic, os, false);
  if (rewardMode) {
    os << "//the transitions increasing the accumulated reward \n";
    writeTransitionsANDL(rewardTransitions, os, true);
  }
  if (gspn && !model->getImmediateTransitions().empty()) {
    os << "immediate: \n";
    writeTransitionsANDL(model->getImmediateTransitions(), os, false);
  }
  os << "}";
  file.close();
}

void ANDLExport::writeTransitionsANDL(const vesk::ulist::UList& transitions, std::ostream& os,
                                      bool rewardTransitions) const {
  const auto& plOrder = model->getPlOrder();
  // A line reads name : guard : update : rate. The atom helper puts " & " between entries but not
  // before the first, so first has to be reset between guard and update.
  for (auto it = transitions.begin(); !it.atEnd(); ++it) {
    const uint32_t t = *it;
    const auto& details = model->getTrDetails(t);
    if (details.trans != nullptr)
      os << "\t" << details.trans->getName() << " :  ";
    else
      os << "\t y_inc_" << t << "  :  ";
    bool first = true;
    auto atom = [&]() -> std::ostream& {
      if (!first) os << " & ";
      first = false;
      return os;
    };
    const auto& al = *details.al;
    for (uint32_t k = 0; k < al.size(); ++k) {
      const ALEl& e = al[k];
      const std::string& name = plOrder[e.var]->getName();
      const bool bounded = e.hi != ALEl::kInf;
      // hi is exclusive. lo = 2 with hi = 3 leaves a single value and gives [p = 2], while lo = 2
      // with hi = 5 gives [p >= 2] & [p < 5].
      if (e.lo != 0 && bounded && e.hi == e.lo + 1) {
        atom() << "[" << name << " = " << e.lo << "]";
      } else if (e.lo != 0) {
        // A decrement of at least the bound already demands it.
        const bool implied = e.type == ALEl::SHIFT && e.shift <= -static_cast<int64_t>(e.lo);
        if (!implied) atom() << "[" << name << " >= " << e.lo << "]";
        if (bounded) atom() << "[" << name << " < " << e.hi << "]";
      } else if (bounded) {
        atom() << " [ " << name << " < " << e.hi << " ] ";
      } else if (e.type == ALEl::NOP) {
        // Neither bound nor change: the guard names the place without a condition.
        atom() << " [" << name << " ] ";
      }
    }
    // This depends on the export mode, not on the parameter, so ordinary transitions are blocked
    // too once p_y reaches steps + 1. With steps = 100 the last increment leads from 100 to 101,
    // and p_y stays bounded.
    if (rewardMode) atom() << " [ p_y < ( steps + 1 )  ] ";
    os << " : ";
    first = true;
    for (uint32_t k = 0; k < al.size(); ++k) {
      const ALEl& e = al[k];
      const std::string& name = plOrder[e.var]->getName();
      if (e.type == ALEl::ASSIGN) {
        atom() << "[" << name << " = " << e.alo << "]";
      } else if (e.type == ALEl::SHIFT) {
        // The sign is written as the operator and the amount without it: a shift of -2 gives [p -
        // 2], a shift of 3 gives [p + 3].
        if (e.shift < 1)
          atom() << "[" << name << " - " << -static_cast<int64_t>(e.shift) << "]";
        else
          atom() << "[" << name << " + " << e.shift << "]";
      }
    }
    if (rewardTransitions) atom() << " [ p_y + 1   ] ";
    os << " :  ";
    const std::unique_ptr<vesk::functions::Function> rate(exportedRate(*model, t));
    // A token of p_y stands for delta_y of reward: only the reward
    // transitions are slowed down by it.
    if (rewardTransitions) {
      // The parentheses make the division apply to the whole rate and not just to the last term of
      // a sum. With y = 10 and steps = 100, delta_y is 0.1, so a reward rate of 3 adds tokens at
      // rate 30.
      os << "( ";
      rate->print(os);
      os << ") / delta_y";
    } else {
      rate->print(os);
    }
    os << " ;\n ";
  }
}

}  // namespace kelvor::ctmc
