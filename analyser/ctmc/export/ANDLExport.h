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
  // perFiring: the transitions whose rewards per firing the structure
  // holds, named in the refusal of such a structure.
  ANDLExport(std::string path, FiniteCTMCModel* model, bool rewardMode, std::string perFiring = std::string())
      : Export(std::move(path), model), rewardMode(rewardMode), perFiring(std::move(perFiring)) {}
  // The reward structure is the value of export-reward-andl. A file that
  // cannot be opened, an unknown structure and one with rewards per firing
  // of a stochastic transition (the reward place only counts reward earned
  // over time) end the run through ERROR, before the file is written.
  void doExport() override;
  // One transition line per listed record; rewardTransitions adds the
  // increment of p_y and divides the rate by delta_y.
  void writeTransitionsANDL(const vesk::ulist::UList& transitions, std::ostream& os, bool rewardTransitions) const;

 private:
  bool rewardMode;
  std::string perFiring;
};

}  // namespace kelvor::ctmc
