// A formula kind that the CTL checker cannot evaluate (forward operators,
// the existential release, integer-valued formulas). The formula gets no
// verdict: a set computed for it would be a guess.
#pragma once

#include <string>

#include "common/exc/Exc.h"

namespace kelvor::ctl {

class UnsupportedFormulaExc : public vesk::exc::Exc {
 public:
  UnsupportedFormulaExc(const FileLine& where, int token);
  std::string getExcName() const override;
  int getToken() const { return token_; }

 private:
  int token_;
};

}  // namespace kelvor::ctl
