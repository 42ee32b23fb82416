// Whether the net can be 1-bounded at all: the zero-suppressed diagrams
// hold only 1-bounded markings.
#pragma once

#include <string>

#include "analyser/net/ptnet/WeightsAccu.h"
#include "analyser/net/ptnet_check/PTNetCheck.h"

namespace kelvor::ptnet {

class BasicSafetyCheck : public BasePTNetChecker {
 public:
  explicit BasicSafetyCheck(bool critical) : BasePTNetChecker(critical) {}
  // Stops at the first part that fails.
  bool checkNet(const PTNet& net, const PTNetMarking& marking) override;
  std::string getDesc() const override;

  // The parts read the net and marking of the call in progress.
  bool checkM0();
  bool checkTPArcsWeigts();
  bool checkPTArcsWeigts();
  bool advArcsCheck();

 private:
  const PTNet* net_ = nullptr;
  const PTNetMarking* marking_ = nullptr;
};

// The arcs of one transition, folded per place.
class AdvCheckTr : public WeightsAccu<Place> {
 public:
  explicit AdvCheckTr(const Trans* t) : trans_(t) {}
  // Per place at most one token consumed, produced and tested, and never
  // both tested and produced; otherwise the transition and the offending
  // places are listed.
  bool check() const;

 private:
  const Trans* trans_;
};

// Applied to every transition; the flag stays true while all pass.
class AdvWeightCheck {
 public:
  explicit AdvWeightCheck(const PTNet* net) : net_(net) {}
  void operator()(const Trans* t);
  bool passed() const { return result_; }

 private:
  const PTNet* net_;
  bool result_ = true;
};

}  // namespace kelvor::ptnet
