#include "analyser/simulation/Offline.h"

#include <cstdlib>
#include <sstream>

#include "common/exc/Exc.h"

namespace kelvor::simulation {

Offline::Offline(const kelvor::ctmc::MarkovModel&, unsigned workerId, const std::vector<SimPlace>& places,
                 const std::vector<SimTrans>& transitions, double startTime, double endTime,
                 const kelvor::aux::IntervalSplitter& intervalSplit, MarkingPtr initialMarking,
                 const Matrix& markingSums, const Matrix& markingSquares, const Matrix& firingSums,
                 const std::vector<double>& spResults)
    : SimAlgorithm(workerId, places, transitions, startTime, endTime, intervalSplit, std::move(initialMarking),
                   markingSums, markingSquares, firingSums, spResults) {}

Offline::~Offline() = default;

void Offline::configure(const SimulationOptions& options) {
  if (options.simInputSeparator.hasValue() && !options.simInputSeparator.getValue().empty())
    separator_ = options.simInputSeparator.getValue()[0];
  const std::string name = options.simInputFile.getValue();
  in_.open(name);
  if (!in_.is_open()) throw vesk::exc::Exc(VESK_HERE, "Could not open the file: " + name + "\n");
  if (!readLine(line_)) throw vesk::exc::Exc(VESK_HERE, "Could not read the file: " + name + "\n");
  const std::vector<std::string> header = cells(line_);
  if (!header.empty() && header[0] != "Time" && header[0] != "time")
    throw vesk::exc::Exc(VESK_HERE, "Could not find first column >Time< \n");
  uint32_t position = 0;
  for (size_t i = 1; i < header.size(); ++i) {
    if (header[i].empty()) continue;
    for (const SimPlace& p : places) {
      if (p.place != nullptr && p.place->getName() == header[i]) {
        columns_.emplace(position, p.index);
        marking->set(0, p.index);
        break;
      }
    }
    ++position;
  }
  marking->init();
}

void Offline::start(unsigned) { throw vesk::exc::Exc(VESK_HERE, "not implemented\n"); }

bool Offline::readLine(std::string& line) {
  if (!std::getline(in_, line)) {
    line.clear();
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::vector<std::string> Offline::cells(const std::string& line) const {
  std::vector<std::string> v;
  if (line.empty()) return v;
  std::string cell;
  std::istringstream split(line);
  while (std::getline(split, cell, separator_)) v.push_back(cell);
  if (line.back() == separator_) v.emplace_back();
  return v;
}

const StepRecord& Offline::next(bool restart) {
  if (restart) {
    runEnded_ = false;
    while (isDataRow(line_) && readLine(line_)) {
    }
    while (!isDataRow(line_) && readLine(line_)) {
    }
  }
  if (runEnded_) return step;
  previous_ = line_;
  readLine(line_);
  if (!isDataRow(line_)) {
    currentTime = 4294967295.0;
    finished = true;
    runEnded_ = true;
  } else {
    currentTime = std::atof(line_.c_str());
    finished = false;
  }
  const std::vector<std::string> row = cells(previous_);
  uint32_t position = 0;
  for (size_t i = 1; i < row.size(); ++i) {
    if (row[i].empty()) continue;
    const auto it = columns_.find(position++);
    if (it != columns_.end()) marking->set(static_cast<unsigned>(std::atoi(row[i].c_str())), it->second);
  }
  return step;
}

}  // namespace kelvor::simulation
