// The read-only records every simulation worker works on: one per place and
// one per transition, built once on the driver's thread.
#pragma once

#include <exception>
#include <new>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "common/exc/Exc.h"
#include "common/functions/Function.h"
#include "common/functions/eval/SimulatorFunctionEvaluator.h"

namespace kelvor::simulation {

// Passes when lower <= tokens < upper; upper is 4294967295 without an
// inhibitor arc.
struct PrePlace {
  uint32_t place = 0;
  uint32_t lower = 0;
  uint32_t upper = 4294967295u;
};

// Firing sets the count to change when reset, else adds change.
struct FiringEffect {
  uint32_t place = 0;
  int32_t change = 0;
  bool reset = false;
};

struct PlaceChange {
  uint32_t transition = 0;
  int32_t change = 0;
  bool reset = false;
};

struct SimPlace {
  const kelvor::ptnet::Place* place = nullptr;
  uint32_t index = 0;
  // One entry per firing effect on this place, in transition index order.
  std::vector<PlaceChange> changedBy;
};

// The rate, weight, delay or firing time of one transition as every
// simulator evaluates it. A value no run can use ends the run with an error
// naming the transition, the marking and the time: one that is not a
// number, an infinite one, or a negative one (a firing time of at most 0
// means no firing, so there any value below infinity is usable); so does
// an evaluation that fails.
class RateEvaluator {
 public:
  // The places by their position in the marking, in the order of the net.
  using Places = std::vector<std::pair<std::string, unsigned>>;

  // what: "the rate of transition t", say. The function is not owned.
  RateEvaluator(const vesk::functions::SimulatorFunction* f, std::map<std::string, unsigned> placeIds, std::string what,
                bool schedule, std::shared_ptr<const Places> places)
      : evaluator_(f, std::move(placeIds)),
        what_(std::move(what)),
        lowest_(schedule ? -std::numeric_limits<double>::infinity() : 0.0),
        places_(std::move(places)) {}

  double operator()(const vesk::functions::FunctionArgument* a) const {
    double v;
    try {
      v = evaluator_(a);
    } catch (const vesk::exc::InterruptExc&) {
      throw;
    } catch (const vesk::exc::TimeoutExc&) {
      throw;
    } catch (const vesk::exc::Exc& e) {
      refuse("cannot be computed (" + e.getMsg() + ")", *a);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      // The standard library's own, from inside the function library.
      refuse("cannot be computed (" + std::string(e.what()) + ")", *a);
    }
    if (usable(v)) return v;
    refuse(v, *a);
  }
  // The value without the check.
  double unchecked(const vesk::functions::FunctionArgument* a) const { return evaluator_(a); }
  bool usable(double v) const { return v < std::numeric_limits<double>::infinity() && v >= lowest_; }

 private:
  [[noreturn]] void refuse(double v, const vesk::functions::FunctionArgument& a) const;
  [[noreturn]] void refuse(const std::string& fault, const vesk::functions::FunctionArgument& a) const;

  vesk::functions::SimulatorFunctionEvaluator<double> evaluator_;
  std::string what_;
  double lowest_;
  std::shared_ptr<const Places> places_;
};

struct SimTrans {
  const kelvor::ptnet::Trans* transition = nullptr;
  uint32_t index = 0;
  // False when some pre-place has a non-zero ordinary arc weight.
  bool nonConsuming = true;
  // Of firing kind immediate.
  bool immediate = false;
  // The rate, weight, delay or firing time, by the transition's kind.
  std::shared_ptr<vesk::functions::Function> rateFunction;
  std::shared_ptr<RateEvaluator> rateEvaluator;
  std::vector<PrePlace> enablingIntervals;
  std::vector<FiringEffect> firingEffects;
  // Ascending; always holds the transition itself.
  std::vector<uint32_t> dependants;
};

}  // namespace kelvor::simulation
