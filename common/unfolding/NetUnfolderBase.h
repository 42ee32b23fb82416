// The unfolder of coloured nets, whatever its guard engine.
#pragma once

#include <memory>

#include "common/andl/Net.h"

namespace vesk::unfolding {

class net_unfolder_base {
 public:
  explicit net_unfolder_base(std::shared_ptr<andl::Net> net) : coloredNet(std::move(net)) {}
  virtual ~net_unfolder_base() = default;

  // Runs the unfolding once.
  virtual void operator()(bool resolvePlaceConstants, bool resolveTransitionConstants) = 0;
  // The plain net; empty before a run that ended normally.
  virtual std::shared_ptr<andl::Net> result() = 0;

  std::shared_ptr<andl::Net> coloredNet;
};

}  // namespace vesk::unfolding
