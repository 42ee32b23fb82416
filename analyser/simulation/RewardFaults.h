// A reward value no result of a run can use: one whose function cannot be
// computed in the marking, or that is infinite there. The run ends naming
// the structure, the marking and the time, in the words the chain's
// builder uses for the same reward.
#pragma once

#include <exception>
#include <new>
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analyser/auxi/ResultValues.h"
#include "analyser/ctmc/chain/RateFaults.h"
#include "analyser/net/ptnet/Place.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionArgument.h"

namespace kelvor::simulation {

template <class Model>
[[noreturn]] void refuseReward(const Model& model, const std::string& structure, const std::string& fault,
                               const vesk::functions::FunctionArgument& m, double time) {
  // Places in the order of the net, as the rate errors name them.
  std::vector<std::pair<const kelvor::ptnet::Place*, unsigned>> byNet;
  const auto& order = model.getPlOrder();
  for (uint32_t p = 0; p < order.size(); ++p)
    if (const kelvor::ptnet::Place* place = order[p]) byNet.emplace_back(place, p);
  std::sort(byNet.begin(), byNet.end(),
            [](const auto& a, const auto& b) { return a.first->getIdx() < b.first->getIdx(); });
  std::vector<std::pair<std::string, unsigned>> marking;
  for (const auto& [place, p] : byNet) marking.emplace_back(place->getName(), m.get(p));
  std::ostringstream when;
  when << " at time " << time;
  throw vesk::exc::Exc(VESK_HERE,
                       kelvor::ctmc::rateFaultText("the reward of the structure " + structure, fault, marking, when.str()));
}

// compute() as a reward of structure in m at time; only a usable value
// comes back. On the hot path of every run: no more than a finiteness test
// unless something is wrong.
template <class Model, class Compute>
double checkedReward(const Model& model, const std::string& structure, const vesk::functions::FunctionArgument& m,
                     double time, Compute&& compute) {
  double v;
  try {
    v = compute();
  } catch (const vesk::exc::InterruptExc&) {
    throw;
  } catch (const vesk::exc::TimeoutExc&) {
    throw;
  } catch (const vesk::exc::Exc& e) {
    refuseReward(model, structure, "cannot be computed (" + e.getMsg() + ")", m, time);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    // The standard library's own, from inside the function library.
    refuseReward(model, structure, "cannot be computed (" + std::string(e.what()) + ")", m, time);
  }
  if (!std::isfinite(v)) refuseReward(model, structure, kelvor::aux::valueFault(v), m, time);
  return v;
}

}  // namespace kelvor::simulation
