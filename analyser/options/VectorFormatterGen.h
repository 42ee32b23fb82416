// Choices of the option vector-format: how result vectors are written.
//
// The printers belong to the numerical analyses, a higher module. The
// concrete choices are therefore templates over the printer kind; they are
// instantiated where the printers are known (the driver), so this module
// needs no printer code and no choice here can write a vector by itself.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "analyser/options/ChoiceElement.h"

namespace kelvor::aux {
class StreamWrapper;
}  // namespace kelvor::aux

namespace kelvor::mult {
template <class T, class I>
class ProbVector;
template <class V>
class VectorPrinter_;
template <class V>
class LatexVectorPrinter;
template <class V>
class CompressedVectorPrinter;
template <class V>
class CSVVectorPrinter;
}  // namespace kelvor::mult

namespace kelvor::options {

template <class V>
class VectorFormatterGen_ : public ChoiceElement {
 public:
  using Printer = kelvor::mult::VectorPrinter_<V>;

  using ChoiceElement::ChoiceElement;

  // A new printer that writes to the stream, only when enabled, with the
  // given precision, adding offset to every state index it writes.
  virtual std::shared_ptr<Printer> getFormatter(std::shared_ptr<kelvor::aux::StreamWrapper> stream, bool enabled,
                                                unsigned int precision, unsigned int offset) = 0;
};

// The three formats: each names its printer and its description.
struct LatexVectorFormat {
  template <class V>
  using Printer = kelvor::mult::LatexVectorPrinter<V>;
  static constexpr const char* desc = "LatexVectorFormatter";
};

struct CompressedVectorFormat {
  template <class V>
  using Printer = kelvor::mult::CompressedVectorPrinter<V>;
  static constexpr const char* desc = "CompressedVectorFormatter";
};

struct CSVVectorFormat {
  template <class V>
  using Printer = kelvor::mult::CSVVectorPrinter<V>;
  static constexpr const char* desc = "CSVVectorFormatter";
};

template <class V, class Format>
class VectorFormatterGenOf_ : public VectorFormatterGen_<V> {
 public:
  using Printer = typename VectorFormatterGen_<V>::Printer;

  using VectorFormatterGen_<V>::VectorFormatterGen_;

  std::string getDesc() const override { return Format::desc; }

  std::shared_ptr<Printer> getFormatter(std::shared_ptr<kelvor::aux::StreamWrapper> stream, bool enabled,
                                        unsigned int precision, unsigned int offset) override {
    return std::make_shared<typename Format::template Printer<V>>(std::move(stream), enabled, precision, offset);
  }
};

using DoubleProbVector = kelvor::mult::ProbVector<double, unsigned long>;

using LatexDoubleVectorFormatterGen = VectorFormatterGenOf_<DoubleProbVector, LatexVectorFormat>;
using CompressedDoubleVectorFormatterGen = VectorFormatterGenOf_<DoubleProbVector, CompressedVectorFormat>;
using CSVVectorFormatterGen = VectorFormatterGenOf_<DoubleProbVector, CSVVectorFormat>;

}  // namespace kelvor::options
