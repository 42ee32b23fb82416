// The number of uniformisation steps taken by time t when step i has its
// own rate r_i: a pure birth process whose stage i is left with rate r_i.
// Its stages are thinned from one Poisson process of rate unifRate (an
// event leaves stage i with probability r_i / unifRate); while the rates
// stay equal the stage probabilities are the Poisson weights themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvor::mult {

class BirthProcess {
 public:
  BirthProcess(double time, double epsilon);

  // Appends a stage left with this rate; the probability of being in it
  // at the time horizon.
  double calculateNextProb(double rate);
  // probs from the Poisson weights of unifRate * time.
  void initPoisson();
  // One thinning step: the probability of staying in the current stage;
  // probs moves on to the next one. It reads and writes only the entries
  // from probsLo to probsHi (exclusive), outside which probs holds 0: the
  // mass of a long horizon sits in a window of some square roots of its
  // length, and entries below kNegligible are dropped.
  double compNextStageProb(double rate);

  // Below the smallest normal double's hundredfold: an entry this small
  // changes no sum the caller reads.
  static constexpr double kNegligible = 1e-300;

  double unifRate = 0;  // only grows
  double epsilon;
  double time;
  // Entry k: the current stage is reached with exactly k events still to
  // come.
  std::vector<double> probs;
  std::vector<double> nextProbs;
  std::vector<double> rates;
  uint32_t stage = 0;
  bool constantRate = true;
  // Where probs and nextProbs may hold values other than 0.
  size_t probsLo = 0, probsHi = 0;
  size_t nextLo = 0, nextHi = 0;
};

}  // namespace kelvor::mult
