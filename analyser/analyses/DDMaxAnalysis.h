// max-val: the largest token count any place reaches, optionally with the
// per-place maxima written to a file (naming the file switches it on).
#pragma once

#include "analyser/analyses/DDAnalysisOption.h"
#include "analyser/options/BasicOption.h"
#include "common/auxi/OutputFile.h"

namespace kelvor::analyses {

template <class NetDD>
class DDMaxAnalysis : public DDAnalysisOption<NetDD> {
 public:
  using DD = typename NetDD::DD;

  DDMaxAnalysis(const std::string& name, const std::string& maxValsName)
      : DDAnalysisOption<NetDD>(name),
        maxValsOpt(maxValsName, "file to write maximal number of tokens each place assumes") {
    this->depOptions.push_back(&maxValsOpt);
  }

  std::string getDesc() const override { return "analyze the maximal possible values of tokens"; }
  bool onCheck(std::ostream&, std::vector<kelvor::options::Option*>&) override {
    if (maxValsOpt.hasValue()) this->isSet = true;
    return true;
  }

  void analyze(const DD&, const DD& reachable, kelvor::dd_alg::ReachAlgo<NetDD>&, std::ostream& out) override {
    out << "-> maximal tokens value: ";
    if (isBounded(reachable))
      out << getMaxVal(reachable);
    else
      out << "\\infty";
    out << "\n\n";
    if (!maxValsOpt.hasValue()) return;
    const std::string file = maxValsOpt.getValue();
    vesk::aux::OutputFile f(file);
    if (!f.isOpen()) {
      out << "could not write maximal possible tokens to the file: " << file << "\n";
      return;
    }
    writeMaxVals(f.stream(), reachable);
    f.close();
  }

 private:
  kelvor::options::BasicOption<std::string> maxValsOpt;
};

}  // namespace kelvor::analyses

// The interval instance is compiled once, in the module.
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "common/idd/MaxVals.h"
#include "common/idd/Shape.h"

namespace kelvor::analyses {
extern template class DDMaxAnalysis<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}  // namespace kelvor::analyses
