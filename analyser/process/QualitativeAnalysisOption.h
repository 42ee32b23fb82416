// What the pipeline needs of a qualitative analysis option (dead states,
// maxima, reversibility, ...): a switch that, when on, analyses the
// reachability set. The analyses themselves derive from this.
#pragma once

#include <iosfwd>
#include <string>

#include "analyser/options/Option.h"

namespace kelvor::dd_alg {
template <class NetDD>
class ReachAlgo;
}

namespace kelvor::process {

template <class NetDD, class DD>
class QualitativeAnalysisOption : public kelvor::options::Option {
 public:
  // Whether the switch was given.
  virtual bool isOn() const = 0;
  virtual void analyze(const DD& m0, const DD& rs, kelvor::dd_alg::ReachAlgo<NetDD>& algorithm, std::ostream& os) = 0;
};

}  // namespace kelvor::process
