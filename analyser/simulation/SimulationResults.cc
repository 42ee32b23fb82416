/*
 * Divides the runs among workers, adds up what they return and writes the totals as CSV files.
 * Sums and sums of squares stay undivided until writeSimulationResults, so its run count must
 * cover all the runs added into the matrices. The output rows of its files share one list of
 * times.
 */
#include "analyser/simulation/SimulationResults.h"

#include <cmath>

#include "analyser/auxi/ExportCSV.h"
#include "analyser/simulation/Simulation_Base.h"
#include "common/auxi/DivideBy.h"

namespace kelvor::simulation {

Simulation_Base::~Simulation_Base() = default;

void AddToMatrix(Matrix& target, const Matrix& source) {
  // A target with another row count is left as it was, without an error, so it must be sized
  // before the first addition.
  if (target.size() != source.size()) return;
  for (size_t r = 0; r < target.size(); ++r) AddToVector(target[r], source[r]);
}

void AddToVector(std::vector<double>& target, const std::vector<double>& source) {
  if (target.size() != source.size()) return;
  for (size_t i = 0; i < target.size(); ++i) target[i] += source[i];
}

RunDivision divideRuns(uint64_t runs, unsigned threads) {
  if (threads == 0) threads = 1;
  // The remainder goes to the first worker: 10 runs over 4 threads give it 2 + 2 = 4 and the other
  // three 2 each.
  if (runs > threads) return {threads, runs / threads + runs % threads, runs / threads};
  return {static_cast<unsigned>(runs), 1, 1};
}

std::string resultFileName(const std::string& file, const std::string& suffix) {
  const size_t slash = file.find_last_of('/');
  const size_t dot = file.find_last_of('.');
  // A dot before the last slash belongs to a directory: "out.d/res" becomes "out.d/res.sd", while
  // "out.d/res.csv" becomes "out.d/res.sd.csv".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + suffix;
  return file.substr(0, dot) + suffix + file.substr(dot);
}

std::vector<double> outputTimes(double start, const kelvor::aux::IntervalSplitter& grid, size_t rows) {
  const std::vector<double>& widths = grid.getPoints();
  std::vector<double> times;
  double t = start;
  for (size_t r = 0; r < rows; ++r) {
    // Row r lies r widths after the start: from 2 with widths 0.5 and 0.5, four rows get 2, 2.5, 3
    // and 3.
    if (r > 0 && r - 1 < widths.size()) t += widths[r - 1];
    times.push_back(t);
  }
  return times;
}

void writeSimulationResults(const SimulationOptions& options, double start, const kelvor::aux::IntervalSplitter& grid,
                            const std::vector<std::string>& placeNames, const std::vector<std::string>& transNames,
                            const Matrix& markingSums, const Matrix& markingSquares, const Matrix& firingSums,
                            uint64_t runs) {
  if (!options.exportResults.hasValue() || options.exportResults.getValue().empty()) return;
  const std::string file = options.exportResults.getValue();
  const std::string text = options.simInputSeparator.hasValue() ? options.simInputSeparator.getValue() : ",";
  // Just the first character separates the columns; the rest of a longer text is dropped.
  const std::string separator = text.substr(0, 1);
  const unsigned precision =
      options.precisionResults.hasValue() ? static_cast<unsigned>(options.precisionResults.getValue()) : 6;
  const double R = static_cast<double>(runs);

  const std::vector<double> times = outputTimes(start, grid, markingSums.size());

  {
    kelvor::aux::ExportCSV<double, double> mean(file, separator, precision);
    mean.writeHeader("Time", placeNames);
    for (size_t r = 0; r < markingSums.size(); ++r)
      mean.writeVector(times[r], markingSums[r], vesk::aux::DivideBy<double>(R));
  }
  // The sample variance divides by R - 1, which is zero for a single run.
  if (runs > 1 && options.simExportStandardDeviation.getValue()) {
    kelvor::aux::ExportCSV<double, double> sd(resultFileName(file, ".sd"), separator, precision);
    sd.writeHeader("Time", placeNames);
    for (size_t r = 0; r < markingSums.size(); ++r) {
      std::vector<double> row = markingSquares[r];
      for (size_t i = 0; i < row.size(); ++i) {
        // Counts 1, 2 and 3 from three runs give s = 6 and a square sum of 14, so the variance is
        // (14 - 36 / 3) / 2 = 1.
        const double s = markingSums[r][i];
        // Rounding may leave a constant count a tiny negative variance.
        row[i] = std::sqrt(std::max(0.0, (row[i] - s * s / R) / (R - 1)));
      }
      sd.writeVector(times[r], row);
    }
  }
  if (options.simExportFiring.getValue()) {
    kelvor::aux::ExportCSV<double, double> fr(resultFileName(file, ".fr"), separator, precision);
    fr.writeHeader("Time", transNames);
    // The times were made for the rows of markingSums, so firingSums must not have more rows than
    // that.
    for (size_t r = 0; r < firingSums.size(); ++r)
      fr.writeVector(times[r], firingSums[r], vesk::aux::DivideBy<double>(R));
  }
}

}  // namespace kelvor::simulation
