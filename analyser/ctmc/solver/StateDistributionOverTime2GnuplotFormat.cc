/*
 * Streams one block of lines with time, state index and probability per call, and on destruction
 * writes a gnuplot script that plots those blocks as a surface. The script has to wait because its
 * axis ranges come from the last time and the largest probability, which the calls gather on the
 * way.
 */
#include "analyser/ctmc/solver/StateDistributionOverTime2GnuplotFormat.h"

#include <utility>

#include "common/exc/Messages.h"

namespace kelvor::ctmc {

// Truncates an existing file. After a failure the caller goes on with a closed stream: later
// writes only set its error state and their output is lost.
void openForWriting(std::ofstream& file, const std::string& name) {
  file.open(name, std::ios::out | std::ios::trunc);
  if (!file.is_open()) WARNING("Could not open the file for writing: %s\n", name.c_str());
}

StateDistributionOverTime2GnuplotFormat::StateDistributionOverTime2GnuplotFormat(ComputationVectors::Vector& dist,
                                                                                 FiniteCTMCModel* chain,
                                                                                 std::string base)
    : stateDist(dist), model(chain), baseName(std::move(base)) {
  // Reads the member, because base has been moved from by now.
  openForWriting(dataFile, baseName + ".dat");
}

void StateDistributionOverTime2GnuplotFormat::operator()(double time) {
  lastTime = time;
  // The blank line separates the blocks; gnuplot joins blocks of equal length into a grid, one
  // line per time point.
  dataFile << "\n";
  const unsigned long n = model->getStateIndex().getStateNr();
  for (unsigned long i = 0; i < n; ++i) {
    dataFile << time << " " << i << " " << stateDist[i] << "\n";
    // maxProb starts just above 0, so the z range is not empty even when each probability is 0.
    if (stateDist[i] > maxProb) maxProb = stateDist[i];
  }
}

StateDistributionOverTime2GnuplotFormat::~StateDistributionOverTime2GnuplotFormat() {
  std::ofstream script;
  openForWriting(script, baseName + ".gpl");
  script << "set hidden3d\n"
         << "set isosamples 40\n"
         << "set title '" << baseName << "'\n"
         << "set xlabel 'time'\n"
         << "set zlabel 'probability'\n"
         << "set ylabel 'state '\n"
         << "set yrange [0:" << model->getStateIndex().getStateNr() << "]\n";
  writeSurfaceEnd(script, baseName, lastTime, maxProb);
}

// Ten tic steps cover the x range: a last time of 5 gives steps of 0.5. The replot repeats the
// surface into the eps file.
void writeSurfaceEnd(std::ostream& script, const std::string& baseName, double lastTime, double maxProb) {
  script << "set xrange [0:" << lastTime << "]\n"
         << "set zrange [0:" << maxProb << "]\n"
         << "set xtics " << lastTime / 10 << "\n"
         << "set view 35,30,0.94,1.25\n"
         << "splot '" << baseName << ".dat' title '' with lines\n"
         << "set output '" << baseName << ".eps'\n"
         << "set terminal postscript eps\n"
         << "replot\n"
         << "quit\n";
}

}  // namespace kelvor::ctmc
