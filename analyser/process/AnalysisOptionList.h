// The qualitative analysis options of both variants, in registration (and
// so help) order.
#pragma once

#include <memory>
#include <vector>

#include "analyser/analyses/DDAnalysisOption.h"
#include "analyser/analyses/DDAnalyzeTerSCCs.h"
#include "analyser/analyses/DDCheckDead.h"
#include "analyser/analyses/DDCheckRev.h"
#include "analyser/analyses/DDMaxAnalysis.h"
#include "analyser/analyses/DDMaxStateAnalysis.h"
#include "analyser/analyses/DDStateTransitionsAnalysis.h"

namespace kelvor::process {

// Appends to the caller's vector and leaves earlier entries in front, so the order of the calls
// decides where these options stand among others. Nothing is checked for duplicates: a second call
// on the same vector adds the options again under the same names.
template <class NetDD>
void addQualitativeAnalyses(std::vector<std::shared_ptr<kelvor::analyses::DDAnalysisOption<NetDD>>>& options) {
  using namespace kelvor::analyses;
  options.push_back(std::make_shared<DDMaxAnalysis<NetDD>>("max-val", "Max-vals"));
  options.push_back(std::make_shared<DDMaxStateAnalysis<NetDD>>("max-state"));
  options.push_back(std::make_shared<DDStateTransitionsAnalysis<NetDD>>("state-transitions"));
  options.push_back(std::make_shared<DDCheckDead<NetDD>>("dead-check", "Dead-states", "Dead-trace"));
  options.push_back(std::make_shared<DDCheckRev<NetDD>>("rev-check"));
  // One analysis object owns several option names here, so renaming one of them means keeping the
  // argument order of this constructor call.
  options.push_back(std::make_shared<DDAnalyzeTerSCCs<NetDD>>("terminal-sccs", "enum-term-sccs", "tsccs-rev-check",
                                                              "live-net-check", "Live-trans", "Not-live-trans"));
}

}  // namespace kelvor::process
