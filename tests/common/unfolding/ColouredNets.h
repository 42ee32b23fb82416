// Coloured nets for the unfolding tests, written as coloured ANDL texts and
// read by the net reader, and the unfolder on the decision-diagram engine.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/andl/Net.h"
#include "common/andl/reader/reader.h"
#include "common/functions/FunctionRegistry.h"
#include "common/unfolding/IddGuardRepresentation.h"
#include "common/unfolding/NetUnfolder.h"
#include "support/TempDir.h"

namespace kelvor::test {

using Unfolder = vesk::unfolding::net_unfolder<vesk::unfolding::idd_guard_representation>;

inline std::shared_ptr<vesk::andl::Net> readNet(const std::string& file) {
  vesk::andl::reader read;
  testing::internal::CaptureStdout();
  const bool ok = read(file);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(ok) << file;
  return read.get();
}

// A coloured net and an unfolder over it.
struct ColouredNet {
  TempDir dir;
  vesk::functions::FunctionRegistry registry;
  std::shared_ptr<vesk::andl::Net> net;
  std::unique_ptr<Unfolder> unfold;

  // `body` is what stands between the braces of a colpn net.
  explicit ColouredNet(const std::string& body) {
    const std::string file = dir.file("n.candl");
    writeFile(file, "colpn [n] {\n" + body + "\n}\n");
    net = readNet(file);
    unfold = std::make_unique<Unfolder>(net, registry);
  }

  // The plain places as "name=marking" lines in natural order.
  std::string places() const {
    std::ostringstream s;
    for (const auto* e : unfold->places.naturalOrder([](const auto&) { return true; }))
      s << e->first << "=" << e->second.place->marking_ << "\n";
    return s.str();
  }
};

}  // namespace kelvor::test
