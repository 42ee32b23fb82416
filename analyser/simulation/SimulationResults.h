// The driver's arithmetic on the workers' results and the result files of
// a simulation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analyser/simulation/SimAlgorithm.h"
#include "analyser/simulation/SimulationOptions.h"

namespace kelvor::simulation {

// Row by row when the row counts agree; a row pair of different lengths is
// skipped.
void AddToMatrix(Matrix& target, const Matrix& source);
// Element-wise when the lengths agree.
void AddToVector(std::vector<double>& target, const std::vector<double>& source);

// R runs over T threads: T workers, the first also doing R mod T more,
// when R > T; else R workers of one run each.
struct RunDivision {
  unsigned workers;
  uint64_t first;
  uint64_t other;
  uint64_t runsOf(unsigned worker) const { return worker == 0 ? first : other; }
};
RunDivision divideRuns(uint64_t runs, unsigned threads);

// The file name with the suffix (".sd") before the last "." of its last
// path part, or appended when that part has none.
std::string resultFileName(const std::string& file, const std::string& suffix);

// The times of the output rows: the start, then the grid's widths added in
// order; rows beyond the grid repeat the last time.
std::vector<double> outputTimes(double start, const kelvor::aux::IntervalSplitter& grid, size_t rows);

// The mean file and, when asked, the ".sd" and ".fr" files, over the grid
// from start; nothing without a name in export-results.
void writeSimulationResults(const SimulationOptions& options, double start, const kelvor::aux::IntervalSplitter& grid,
                            const std::vector<std::string>& placeNames, const std::vector<std::string>& transNames,
                            const Matrix& markingSums, const Matrix& markingSquares, const Matrix& firingSums,
                            uint64_t runs);

}  // namespace kelvor::simulation
