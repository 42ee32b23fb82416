/*
 * Writes the chain as one PRISM module of type ctmc: a bounded variable per place and a guarded
 * command per stochastic transition. Names are translated first and every later mention goes
 * through that table. The text is collected in memory while bounds, names and rates can still lead
 * to a refusal, and the file is opened once it is complete.
 */
#include "analyser/ctmc/export/PRISMExport.h"

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/ctmc/export/PrismText.h"
#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet/Trans.h"
#include "common/auxi/OutputFile.h"
#include "common/exc/Messages.h"
#include "common/functions/Function.h"
#include "common/functions/repr/SimulatorFunction.h"
#include "common/idd/ALEl.h"
#include "common/idd/MaxVals.h"
#include "common/idd/NodeVisitors.h"

namespace kelvor::ctmc {

using vesk::idd::ALEl;

void PRISMExport::doExport() {
  if (model->hasTimelessOrTimed()) ERROR("Export to PRISM not possible because of immediate transitions!\n");
  // PRISM variables need a finite range, so each place gets the largest token count found in the
  // reachable states.
  const std::vector<uint32_t> maxVals = vesk::idd::getMaxVals(model->getReachableStates());
  const auto& plOrder = model->getPlOrder();
  const uint32_t vars = vesk::idd::Idd::getVarNr();
  std::vector<std::string> placeNames, transitionNames;
  for (uint32_t i = 0; i < vars; ++i) placeNames.push_back(plOrder[i]->getName());
  for (auto it = model->getStochasticTransitions().begin(); !it.atEnd(); ++it)
    transitionNames.push_back(model->getTrDetails(*it).trans->getName());
  const prism::Names names = prism::prismNames(placeNames, transitionNames);

  // The whole text before the file: a refusal leaves no file behind.
  std::ostringstream os;
  os << "ctmc\n";
  // What was renamed, for the reader of the file.
  for (const auto* renamed : {&names.places, &names.transitions})
    for (const auto& [from, to] : *renamed)
      if (from != to) {
        os << "// " << (renamed == &names.places ? "place " : "transition ") << from << " is " << to << "\n";
        std::cout << "PRISM name of the " << (renamed == &names.places ? "place " : "transition ") << from << ": " << to
                  << "\n";
      }
  os << "module net\n\n";
  for (uint32_t i = 0; i < vars; ++i) {
    // A place without an entry in maxVals counts as unbounded and is refused like one marked kOo.
    // Past this loop maxVals has an entry for each variable.
    const uint32_t max = i < maxVals.size() ? maxVals[i] : vesk::idd::MaxValsVisitor::kOo;
    if (max == vesk::idd::MaxValsVisitor::kOo) ERROR("unboudned place found when exporting to PRISM !\n");
    os << names.places.at(placeNames[i]) << " : [ 0 .. " << max << " ] init " << plOrder[i]->getTokens() << ";\n";
  }
  for (auto it = model->getStochasticTransitions().begin(); !it.atEnd(); ++it) {
    const uint32_t t = *it;
    const auto& details = model->getTrDetails(t);
    const auto& al = *details.al;
    os << "[ " << names.transitions.at(details.trans->getName()) << "] ";
    bool first = true;
    auto atom = [&]() -> std::ostream& {
      if (!first) os << " & ";
      first = false;
      return os;
    };
    for (uint32_t k = 0; k < al.size(); ++k) {
      const ALEl& e = al[k];
      const std::string& name = names.places.at(plOrder[e.var]->getName());
      if (e.lo != 0) atom() << "(" << name << " >= " << e.lo << " )";
      if (e.hi != ALEl::kInf) atom() << "(" << name << " <" << e.hi << " )";
      // An update must not leave the declared range. For a place with range 0 to 5 and a shift of
      // +2 the guard gets p <= 5 - 2, so the command is enabled up to 3 tokens and ends at 5 at
      // most.
      if (e.type == ALEl::SHIFT && e.shift > 0)
        atom() << "(" << name << " <=" << maxVals[e.var] << "- " << e.shift << " )";
    }
    // PRISM has no empty guard.
    if (first) os << "true";
    const std::unique_ptr<vesk::functions::Function> rate(exportedRate(*model, t));
    const auto* tree = dynamic_cast<const vesk::functions::SimulatorFunction*>(rate.get());
    std::string text;
    try {
      // Thrown inside the try on purpose: a rate that is not an expression tree ends in the same
      // message as a tree with an operation PRISM lacks.
      if (tree == nullptr) throw prism::Unwritable(rate->toString());
      text = prism::expression(tree->getRoot(), names.places);
    } catch (const prism::Unwritable& e) {
      ERROR("Export to PRISM not possible: the rate of transition %s, %s, uses %s, which PRISM cannot express\n",
            details.trans->getName().c_str(), details.trans->getFunction().c_str(), e.what());
    }
    os << " -> " << text;
    std::cout << "transforming rate function: " << details.trans->getFunction() << "\nto " << text << "\n";
    os << " : ";
    first = true;
    // The primed name is the value after the step. A place that is only tested gets no entry,
    // because PRISM keeps variables an update does not mention.
    for (uint32_t k = 0; k < al.size(); ++k) {
      const ALEl& e = al[k];
      const std::string& name = names.places.at(plOrder[e.var]->getName());
      if (e.type == ALEl::SHIFT) {
        // A negative shift brings its own minus sign, so only the plus has to be added: +1 gives
        // p+1 and -2 gives p-2.
        atom() << "(" << name << "'= " << name << (e.shift >= 0 ? "+" : "") << e.shift << ")";
      } else if (e.type == ALEl::ASSIGN) {
        atom() << "(" << name << "'=" << e.alo << ")";
      }
    }
    // Nor an empty update.
    if (first) os << "true";
    os << ";\n";
  }
  // Another tool may append to the file (a rewards block).
  os << "endmodule\n";

  // Nothing is refused for its content from here on; the guard covers an exception while the
  // finished text is being written.
  const RemovedUnlessFinished guard(path);
  vesk::aux::OutputFile file(path);
  if (!file.isOpen()) ERROR("could not export to file: %s\n", path.c_str());
  file.stream() << os.str();
  file.close();
}

}  // namespace kelvor::ctmc
