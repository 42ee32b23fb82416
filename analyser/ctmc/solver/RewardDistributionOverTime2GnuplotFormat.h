// The distribution of a reward structure's value at every time point a
// transient solve reaches, as gnuplot data; the script for a surface over
// time and value is written when the writer goes.
#pragma once

#include <fstream>
#include <string>
#include <utility>

#include "analyser/ctmc/solver/AnalysisObserver.h"
#include "analyser/ctmc/solver/DistributionEvaluator.h"
#include "analyser/ctmc/solver/StateDistributionOverTime2GnuplotFormat.h"

namespace kelvor::ctmc {

template <class E>
class RewardDistributionOverTime2GnuplotFormat : public AnalysisObserver_ {
 public:
  RewardDistributionOverTime2GnuplotFormat(E evaluator, std::string baseName)
      : evaluator(std::move(evaluator)), baseName(std::move(baseName)) {
    openForWriting(dataFile, this->baseName + ".dat");
  }

  void operator()(double time) override {
    lastTime = time;
    evaluator();
    dataFile << "\n";
    for (const auto& [key, p] : evaluator.getHistogram())
      dataFile << time << " " << evaluator.scaled(key) << " " << p << "\n";
  }

  ~RewardDistributionOverTime2GnuplotFormat() override {
    std::ofstream script;
    openForWriting(script, baseName + ".gpl");
    script << "set hidden3d\n"
           << "set title '" << evaluator.getStructureName() << "'\n"
           << "set isosamples 40\n"
           << "set xlabel 'time'\n"
           << "set zlabel 'probability'\n"
           << "set ylabel 'tokens" << "'\n"
           << "set yrange [0:";
    if (evaluator.isNormalized())
      script << 1;
    else
      script << evaluator.getMaxReward();
    script << "]\n";
    writeSurfaceEnd(script, baseName, lastTime, evaluator.getMaxProb());
  }

 private:
  E evaluator;
  std::string baseName;
  std::ofstream dataFile;
  double lastTime = 0;
};

}  // namespace kelvor::ctmc
