// Building the place and transition records of a simulation from the
// Markov model: enabling intervals and firing effects folded from the arcs,
// rates prepared for simulation, and the transitions to re-examine after
// each firing.
#pragma once

#include <map>
#include <vector>

#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/net/ptnet/WeightsAccu.h"
#include "analyser/simulation/SimRecords.h"

namespace kelvor::simulation {

using PlaceIndex = std::map<const kelvor::ptnet::Place*, unsigned>;
using TransIndex = std::map<const kelvor::ptnet::Trans*, unsigned>;

// Folded input arcs into enabling intervals.
class EnCreator : public kelvor::ptnet::WeightsAccu<kelvor::ptnet::Place> {
 public:
  bool createEn(SimTrans& record, PlaceIndex& placeIndex) const;
};

// Folded input and output arcs into firing effects; fixed places get none.
class FireCreator : public kelvor::ptnet::WeightsAccu<kelvor::ptnet::Place> {
 public:
  bool createFire(SimTrans& record, PlaceIndex& placeIndex) const;
};

// Fills the transition records and the places' changedBy lists; places,
// placeIndex and transIndex are filled already. The registered functions
// (with "_SimStart" and "_SimEnd") are substituted into every rate.
void createSimTrans(kelvor::ctmc::MarkovModel& model, std::vector<SimPlace>& places, std::vector<SimTrans>& transitions,
                    PlaceIndex& placeIndex, TransIndex& transIndex);

}  // namespace kelvor::simulation
