// Prints a plain interchange net as ANDL text that the ANDL parser reads back.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "common/andl/Net.h"

namespace vesk::andl {

class writer {
 public:
  explicit writer(std::shared_ptr<Net> net) : net_(std::move(net)) {}

  // False without a net, and when the file cannot be opened or written
  // ("Error opening file " / "Error writing file " and the name on standard
  // output). Callers must turn false into a failed run.
  [[nodiscard]] bool operator()(const std::string& fileName) const;

  // False without a net. A malformed element raises vesk::exc::WriteExc,
  // printed on the error stream first; the text before it stays written.
  [[nodiscard]] bool operator()(std::ostream& out) const;

 private:
  std::shared_ptr<Net> net_;
};

}  // namespace vesk::andl
