/*
 * Steps through a trace while always holding one row read ahead in line_, because a step needs the
 * counts of one row and the time of the following one. configure must come first: it opens the
 * file, maps header columns to places and leaves the header in line_. The first next(true) then
 * skips to the first data row, and later calls move on row by row until a row that is not data
 * ends the run.
 */
#include "analyser/simulation/Offline.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>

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
  name_ = name;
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
    // Unknown columns use up a position too, but empty header cells do not. The header "Time,A,,B"
    // gives A position 0 and B position 1.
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
  ++lineNr_;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

uint32_t Offline::count(const std::string& cell, uint64_t line, uint32_t place) const {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(cell.c_str(), &end, 10);
  // The range is checked on the wide value, since the cast below would silently wrap a negative or
  // too large count.
  if (errno == ERANGE || v < 0 || v > 4294967295LL) {
    std::string name = std::to_string(place);
    for (const SimPlace& p : places)
      if (p.index == place && p.place != nullptr) name = p.place->getName();
    throw vesk::exc::Exc(VESK_HERE, name_ + ":" + std::to_string(line) + ": the count " + cell + " of the place " +
                                        name + " is no token count from 0 to 4294967295");
  }
  return static_cast<uint32_t>(v);
}

std::vector<std::string> Offline::cells(const std::string& line) const {
  std::vector<std::string> v;
  if (line.empty()) return v;
  std::string cell;
  std::istringstream split(line);
  while (std::getline(split, cell, separator_)) v.push_back(cell);
  // getline reports no empty cell after a final separator, so "1,2," would give two cells instead
  // of three.
  if (line.back() == separator_) v.emplace_back();
  return v;
}

const StepRecord& Offline::next(bool restart) {
  if (restart) {
    runEnded_ = false;
    // A restart in the middle of a run drops the rest of its rows, and the second loop then skips
    // to the next block. After a finished run line_ is already past the data, so only the second
    // loop does any work.
    while (isDataRow(line_) && readLine(line_)) {
    }
    while (!isDataRow(line_) && readLine(line_)) {
    }
  }
  // Once a run has ended, further calls leave marking and time as they are until a restart.
  if (runEnded_) return step;
  previous_ = line_;
  const uint64_t previousNr = lineNr_;
  readLine(line_);
  // The last row of a run has no following time, so it gets this fixed large one and sets
  // finished. For rows "0,5" and "1.5,4" the first step has count 5 and time 1.5, and the second
  // has count 4 and is the last.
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
    // Positions are counted as in configure, so a data row must leave the same cells empty as the
    // header for its counts to reach the right places.
    const auto it = columns_.find(position++);
    if (it != columns_.end()) marking->set(count(row[i], previousNr, it->second), it->second);
  }
  return step;
}

}  // namespace kelvor::simulation
