// The chain as a stochastic net in the abstract net description language;
// in reward mode extended by a reward place p_y whose tokens approximate
// the accumulated reward of one reward structure.
#pragma once

#include <iosfwd>
#include <string>

#include "analyser/ctmc/export/Export.h"
#include "common/ulist/UList.h"

namespace kelvor::ctmc {

class ANDLExport : public Export {
 public:
  ANDLExport(std::string path, FiniteCTMCModel* model, bool rewardMode)
      : Export(std::move(path), model), rewardMode(rewardMode) {}
  // The reward structure is the value of export-reward-andl. A file that
  // cannot be opened and an unknown structure end the run through ERROR.
  void doExport() override;
  // One transition line per listed record; rewardTransitions adds the
  // increment of p_y and divides the rate by delta_y.
  void writeTransitionsANDL(const vesk::ulist::UList& transitions, std::ostream& os, bool rewardTransitions) const;

 private:
  bool rewardMode;
};

}  // namespace kelvor::ctmc
