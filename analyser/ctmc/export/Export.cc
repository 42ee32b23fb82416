#include "analyser/ctmc/export/Export.h"

#include "common/functions/Function.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/repr/MassActionFunction.h"

namespace kelvor::ctmc {

vesk::functions::Function* exportedRate(FiniteCTMCModel& model, uint32_t t) {
  const vesk::functions::Function* rate = model.rateFunctions.at(t);
  const kelvor::ptnet::Trans* trans = model.getTrDetails(t).trans;
  if (trans != nullptr)
    if (const auto* ma = dynamic_cast<const vesk::functions::MassActionFunction*>(rate))
      return model.netFunctions.bma2arithmetic(ma, trans);
  vesk::functions::Function* copy = rate->copy();
  copy->substituteFunctions(model.getBuilder().registry());
  return copy;
}

}  // namespace kelvor::ctmc
