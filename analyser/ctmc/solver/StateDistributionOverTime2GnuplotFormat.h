// The probability of every state at every time point a transient solve
// reaches, as gnuplot data; the script for a surface over time and state is
// written when the writer goes.
#pragma once

#include <fstream>
#include <ostream>
#include <string>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ctmc/solver/AnalysisObserver.h"
#include "analyser/ctmc/solver/ComputationVectors.h"

namespace kelvor::ctmc {

class StateDistributionOverTime2GnuplotFormat : public AnalysisObserver_ {
 public:
  // stateDist and model are read at every call, not owned.
  StateDistributionOverTime2GnuplotFormat(ComputationVectors::Vector& stateDist, FiniteCTMCModel* model,
                                          std::string baseName);
  void operator()(double time) override;
  ~StateDistributionOverTime2GnuplotFormat() override;

 private:
  ComputationVectors::Vector& stateDist;
  FiniteCTMCModel* model;
  std::ofstream dataFile;
  std::string baseName;
  double maxProb = 2.2250738585072014e-308;
  double lastTime = 0;
};

// The script lines both surface writers end with, from the x range on.
void writeSurfaceEnd(std::ostream& script, const std::string& baseName, double lastTime, double maxProb);

// Opens name for writing; a file that cannot be opened is said, not hidden.
void openForWriting(std::ofstream& file, const std::string& name);

}  // namespace kelvor::ctmc
