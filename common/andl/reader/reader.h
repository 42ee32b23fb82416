// Turns a net file of any supported format into an interchange net, choosing
// the parser by the exact, case-sensitive suffix of the file name.
#pragma once

#include <memory>
#include <string>

#include "common/andl/Net.h"
#include "common/andl/simple_net_builder.h"

namespace vesk::andl {

class reader {
 public:
  reader();

  // Tries ".andl", ".candl", ".pnml" and ".prism" in this order; false at
  // once, touching nothing, for a name with none of them. A format that has
  // no reader yet raises vesk::exc::Exc naming the file. Parser exceptions
  // pass through unchanged.
  bool operator()(const std::string& fileName);

  // The net, complete after a successful read, partly filled after a failed one.
  std::shared_ptr<Net> get() const;

 private:
  simple_net_builder builder_;
};

}  // namespace vesk::andl
