/*
 * Writes a header and rows of values to a text file through one stream. The constructor opens and
 * truncates the file, and each write first tests whether the stream is open. Rows appear in call
 * order, so the header has to be written first, and the caller must keep the number of values
 * equal to the number of names.
 */
#include "analyser/auxi/ExportCSV.h"

#include "common/exc/Messages.h"

namespace kelvor::aux {

template <class T, class V>
ExportCSV<T, V>::ExportCSV(const std::string& fileName, const std::string& separator, unsigned precision)
    : fileName_(fileName), separator_(separator), precision_(precision) {
  if (fileName_.empty()) return;
  out_.open(fileName_, std::ios::out | std::ios::trunc);
  if (!out_.is_open()) WARNING("Could not open the file for writing: %s\n", fileName_.c_str());
}

template <class T, class V>
void ExportCSV<T, V>::writeHeader(const std::string& title, const std::vector<std::string>& names) {
  if (!out_.is_open()) return;
  out_ << title;
  for (const auto& name : names) out_ << separator_ << name;
  out_ << "\n";
}

template <class T, class V>
void ExportCSV<T, V>::writeEmptyLine() {
  if (out_.is_open()) out_ << "\n";
}

template <class T, class V>
void ExportCSV<T, V>::writeVector(const T& time, const std::vector<V>& values) {
  if (!out_.is_open()) return;
  // Counts significant digits, not decimals, and applies to the time as well: precision 3 writes
  // 1234.5 as 1.23e+03.
  out_.precision(precision_);
  out_ << time;
  for (const auto& value : values) out_ << separator_ << value;
  out_ << "\n";
}

template <class T, class V>
void ExportCSV<T, V>::writeVector(const T& time, const std::vector<V>& values,
                                  vesk::aux::DivideBy<double> divide) requires std::is_same_v<V, double> {
  if (!out_.is_open()) return;
  out_.precision(precision_);
  out_ << time;
  for (const auto& value : values) out_ << separator_ << divide(value);
  out_ << "\n";
}

// The member definitions are local to this file, so another pair of types needs a line here and an
// extern line in the header. The dividing overload is left out of the unsigned instance by its
// constraint.
template class ExportCSV<double, double>;
template class ExportCSV<double, unsigned>;

}  // namespace kelvor::aux
