/*
 * Collects the rows in a scratch file during the analysis and writes the final files in the
 * destructor, because the number of columns, and so the header, is known only then.
 */
#include "analyser/simulation/StateDistributionObserver.h"

#include <algorithm>
#include <string>

namespace kelvor::simulation::analysis {

StateDistributionObserver::StateDistributionObserver(const std::string& name)
    : base_(baseName(name) + "_dist_state"), rows_(name) {}

void StateDistributionObserver::operator()(double time, const Store& states) {
  slots_ = std::max(slots_, states.highWater());
  lastTime_ = time;
  std::ofstream& os = rows_.out();
  os << time;
  struct Visitor {
    std::ofstream& os;
    void operator()(const Node& n) { os << "," << n.reported(); }
  } visitor{os};
  states.accept(visitor);
  os << "\n";
}

StateDistributionObserver::~StateDistributionObserver() {
  std::ifstream in = rows_.reopen();
  std::ofstream data(base_ + ".dat", std::ios::out | std::ios::trunc);
  data << "Time";
  for (uint64_t i = 0; i < slots_; ++i) data << "," << i;
  data << "\n";
  std::string line;
  while (std::getline(in, line)) {
    // Each value brings one comma, so commas count the columns: with slots_ = 3 the row "0,1"
    // becomes "0,1,0,0".
    auto commas = static_cast<uint64_t>(std::count(line.begin(), line.end(), ','));
    for (; commas < slots_; ++commas) line += ",0";
    data << line << "\n";
  }
  in.close();
  // Without any state the range is 0:0, as slots_ - 1 would wrap round.
  writeSurfaceScript(base_ + ".gpl", base_, "state", "0:" + std::to_string(slots_ == 0 ? 0 : slots_ - 1), lastTime_);
}

}  // namespace kelvor::simulation::analysis
