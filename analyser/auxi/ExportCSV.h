// Time series as CSV: one header row, then one row per time point. Fields
// are not quoted; every field after the first is preceded by the separator.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "analyser/auxi/Ordering.h"
#include "common/auxi/DivideBy.h"

namespace kelvor::aux {

template <class T, class V>
class ExportCSV {
 public:
  // An empty file name turns every write into a no-op. A file that cannot be
  // opened is reported as a warning and the writes do nothing either.
  ExportCSV(const std::string& fileName, const std::string& separator, unsigned precision);

  // One field per element, in position order; nameOf gives the element's name
  // (e.g. &Place::getName).
  template <class E, class NameOf>
  void writeHeader(const std::string& title, const Ordering<E>& ordering, NameOf nameOf) {
    if (!out_.is_open()) return;
    out_ << title;
    for (auto it = ordering.begin(); it != ordering.end(); ++it) out_ << separator_ << std::invoke(nameOf, *it);
    out_ << "\n";
  }

  void writeHeader(const std::string& title, const std::vector<std::string>& names);

  void writeVector(const T& time, const std::vector<V>& values);
  // Separates blocks, such as the runs of a trace.
  void writeEmptyLine();

  // The time point stays as it is; every value is divided.
  void writeVector(const T& time, const std::vector<V>& values,
                   vesk::aux::DivideBy<double> divide) requires std::is_same_v<V, double>;

 private:
  std::string fileName_;
  std::ofstream out_;
  std::string separator_;
  uint32_t precision_;
};

extern template class ExportCSV<double, double>;
extern template class ExportCSV<double, unsigned>;

}  // namespace kelvor::aux
