#include "analyser/ctmc/export/PRISMExport.h"

#include <iostream>
#include <memory>

#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet/Trans.h"
#include "common/auxi/OutputFile.h"
#include "common/exc/Messages.h"
#include "common/functions/Function.h"
#include "common/idd/ALEl.h"
#include "common/idd/MaxVals.h"
#include "common/idd/NodeVisitors.h"

namespace kelvor::ctmc {

using vesk::idd::ALEl;

void PRISMExport::doExport() {
  if (model->hasTimelessOrTimed()) ERROR("Export to PRISM not possible because of immediate transitions!\n");
  const RemovedUnlessFinished guard(path);
  vesk::aux::OutputFile file(path);
  if (!file.isOpen()) {
    std::cerr << "could not export to file: " << path << "\n";
    return;
  }
  std::ostream& os = file.stream();
  os << "ctmc\n"
     << "module net\n\n";
  const std::vector<uint32_t> maxVals = vesk::idd::getMaxVals(model->getReachableStates());
  const auto& plOrder = model->getPlOrder();
  const uint32_t vars = vesk::idd::Idd::getVarNr();
  for (uint32_t i = 0; i < vars; ++i) {
    const uint32_t max = i < maxVals.size() ? maxVals[i] : vesk::idd::MaxValsVisitor::kOo;
    if (max == vesk::idd::MaxValsVisitor::kOo) {
      file.close();
      ERROR("unboudned place found when exporting to PRISM !\n");
    }
    os << plOrder[i]->getName() << " : [ 0 .. " << max << " ] init " << plOrder[i]->getTokens() << ";\n";
  }
  for (auto it = model->getStochasticTransitions().begin(); !it.atEnd(); ++it) {
    const uint32_t t = *it;
    const auto& details = model->getTrDetails(t);
    const auto& al = *details.al;
    os << "[ " << details.trans->getName() << "] ";
    bool first = true;
    auto atom = [&]() -> std::ostream& {
      if (!first) os << " & ";
      first = false;
      return os;
    };
    for (uint32_t k = 0; k < al.size(); ++k) {
      const ALEl& e = al[k];
      const std::string& name = plOrder[e.var]->getName();
      if (e.lo != 0) atom() << "(" << name << " >= " << e.lo << " )";
      if (e.hi != ALEl::kInf) atom() << "(" << name << " <" << e.hi << " )";
      if (e.type == ALEl::SHIFT && e.shift > 0)
        atom() << "(" << name << " <=" << maxVals[e.var] << "- " << e.shift << " )";
    }
    // PRISM has no empty guard.
    if (first) os << "true";
    const std::unique_ptr<vesk::functions::Function> rate(exportedRate(*model, t));
    os << " -> ";
    rate->print(os);
    std::cout << "transforming rate function: " << details.trans->getFunction() << "\nto ";
    rate->print(std::cout);
    std::cout << "\n";
    os << " : ";
    first = true;
    for (uint32_t k = 0; k < al.size(); ++k) {
      const ALEl& e = al[k];
      const std::string& name = plOrder[e.var]->getName();
      if (e.type == ALEl::SHIFT) {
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
  file.close();
}

}  // namespace kelvor::ctmc
