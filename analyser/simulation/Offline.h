// Replay of recorded simulation runs: a CSV trace file stepped like a
// simulator. Each step hands out the next recorded marking and the time of
// the row after it; runs are blocks of rows that begin with a digit.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/simulation/SimAlgorithm.h"
#include "analyser/simulation/SimulationOptions.h"

namespace kelvor::simulation {

class Offline : public SimAlgorithm {
 public:
  // The whole file lives on one object that the caller steps.
  static constexpr bool singleObject = true;

  Offline(const kelvor::ctmc::MarkovModel& model, unsigned workerId, const std::vector<SimPlace>& places,
          const std::vector<SimTrans>& transitions, double startTime, double endTime,
          const kelvor::aux::IntervalSplitter& intervalSplit, MarkingPtr initialMarking, const Matrix& markingSums,
          const Matrix& markingSquares, const Matrix& firingSums, const std::vector<double>& spResults);
  ~Offline() override;

  // Opens the trace and reads its header; the engine calls it right after
  // construction. Raises vesk::exc::Exc when the file cannot be opened or
  // read or its first column is not the time.
  void configure(const SimulationOptions& options);

  // Replay only steps: a whole simulation of a file is "not implemented".
  void start(unsigned runs) override;
  const StepRecord& next(bool restart) override;

  void initialiseRun() override {}
  void checkAllTransitions() override {}
  double nextTimePoint() override { return currentTime; }
  int32_t selectTransition() override { return -1; }
  void checkTransition(unsigned) override {}
  bool isEnabled(unsigned) override { return false; }
  void fireTransition(unsigned) override {}

  // Column position (over the non-empty header cells after the time) to
  // place index, for the columns that name a place.
  const std::map<uint32_t, uint32_t>& getColumns() const { return columns_; }

 private:
  bool isDataRow(const std::string& line) const { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }
  // The next line without its line end and one trailing carriage return;
  // false at the end of the file, the line then empty.
  bool readLine(std::string& line);
  std::vector<std::string> cells(const std::string& line) const;
  // The cell's count as the C library reads a leading integer (3.7 is 3, no
  // digits 0); a count below 0 or beyond 4294967295 is refused naming the
  // file, the line and the place.
  uint32_t count(const std::string& cell, uint64_t line, uint32_t place) const;

  std::map<uint32_t, uint32_t> columns_;
  std::ifstream in_;
  std::string line_;
  std::string previous_;
  std::string name_;
  // The number of the current line (line_) in the file.
  uint64_t lineNr_ = 0;
  char separator_ = ',';
  bool runEnded_ = false;
};

}  // namespace kelvor::simulation
