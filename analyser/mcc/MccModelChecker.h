// Answers contest properties on the reachability set, one fixed result line
// per property, under the contest's time budget: the time left of the hour
// since start-up is shared among the open properties; a property that runs
// out of time is tried once more without a limit after all others, and any
// other failure costs only its own line (CANNOT_COMPUTE).
#pragma once

#include <chrono>
#include <iostream>
#include <list>
#include <string>
#include <vector>

#include "analyser/ctl/checker/CtlModelChecker.h"

namespace kelvor::mcc {

template <class NetDD, class Atom>
class MccModelChecker : public kelvor::ctl::CtlModelChecker<NetDD, Atom> {
 public:
  using Base = kelvor::ctl::CtlModelChecker<NetDD, Atom>;
  using DD = typename Base::DD;
  using Formula = typename Base::Formula;
  using FormulaList = typename Base::FormulaList;
  using Algorithm = typename Base::Algorithm;
  using IdList = std::list<std::string>;

  // startUp: the program's start on the monotonic clock; the budget counts
  // from it.
  MccModelChecker(const DD& initial, const DD& reachable, Algorithm& algorithm, std::ostream& out,
                  std::chrono::steady_clock::time_point startUp);

  using Base::check;

  // Answers every property; formula k belongs to id k. Lists of different
  // lengths are refused before anything is checked.
  void check(const FormulaList& formulas, const IdList& ids);

  // Answers one normalised property and prints its result line.
  void check(const Formula& formula, const std::string& id);

 private:
  void answer(const Formula& formula, const std::string& id, bool firstPass, size_t& left,
              std::vector<bool>::reference done);
  void printInteger(const Formula& formula, const std::string& id);
  void resultLine(const std::string& id, const std::string& verdict);
  void failedLine(const std::string& id);

  using Base::binding_;
  using Base::init_;
  using Base::netDD_;
  using Base::out_;
  std::chrono::steady_clock::time_point startUp_;
  std::vector<bool> done_;
  bool budgetNoted_ = false;
};

}  // namespace kelvor::mcc
