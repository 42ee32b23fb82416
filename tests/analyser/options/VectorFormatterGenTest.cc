/*
 * Checks that each vector format generator creates a printer of its own kind and passes the
 * arguments on unchanged. The printers are template specializations for an empty test type; they
 * store what the constructor received, so the result can be read back without printing anything.
 * They are defined ahead of the tests because a specialization must be declared before its first
 * implicit instantiation.
 */
#include "analyser/options/VectorFormatterGen.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "analyser/auxi/StreamWrapper.h"
#include "analyser/options/OneOfOption.h"

// Printers over a vector type of the test alone: they record what the
// choice handed them.
namespace testvec {
// An own type keeps these specializations apart from the printers of real vector types.
struct Vector {};
}  // namespace testvec

namespace kelvor::mult {

template <>
class VectorPrinter_<testvec::Vector> {
 public:
  // In the initializers the names in parentheses mean the parameters. Moving the pointer leaves
  // each printer with exactly one share of the stream, which the use count at the end depends on.
  VectorPrinter_(std::shared_ptr<kelvor::aux::StreamWrapper> stream, bool enabled, unsigned precision, unsigned offset)
      : stream(std::move(stream)), enabled(enabled), precision(precision), offset(offset) {}
  virtual ~VectorPrinter_() = default;
  // Tells which specialization was created when only the base type is visible.
  virtual std::string kind() const = 0;

  std::shared_ptr<kelvor::aux::StreamWrapper> stream;
  bool enabled;
  unsigned precision;
  unsigned offset;
};

template <>
class LatexVectorPrinter<testvec::Vector> : public VectorPrinter_<testvec::Vector> {
 public:
  using VectorPrinter_::VectorPrinter_;
  std::string kind() const override { return "latex"; }
};

template <>
class CompressedVectorPrinter<testvec::Vector> : public VectorPrinter_<testvec::Vector> {
 public:
  using VectorPrinter_::VectorPrinter_;
  std::string kind() const override { return "compressed"; }
};

template <>
class CSVVectorPrinter<testvec::Vector> : public VectorPrinter_<testvec::Vector> {
 public:
  using VectorPrinter_::VectorPrinter_;
  std::string kind() const override { return "csv"; }
};

}  // namespace kelvor::mult

namespace {

using kelvor::options::CompressedVectorFormat;
using kelvor::options::CSVVectorFormat;
using kelvor::options::LatexVectorFormat;
using FormatterGen = kelvor::options::VectorFormatterGen_<testvec::Vector>;
// Fixes the vector type to the test's own, so only the format varies.
template <class Format>
using Gen = kelvor::options::VectorFormatterGenOf_<testvec::Vector, Format>;

TEST(VectorFormatterGen, ExplanationListsTheThreeFormats) {
  kelvor::options::OneOfOption<std::shared_ptr<FormatterGen>, true> format("vector-format", "Possible vector formats");
  format.add(std::make_shared<Gen<LatexVectorFormat>>("Latex"), false);
  format.add(std::make_shared<Gen<CompressedVectorFormat>>("Compressed"), true);
  format.add(std::make_shared<Gen<CSVVectorFormat>>("CSV"), false);
  std::ostringstream os;
  format.explain(os);
  // Lines are ordered by name in character code order, not as added: CSV precedes Compressed
  // because 'S' sorts before 'o'. The default mark comes from the true passed to add.
  EXPECT_EQ(os.str(),
            "--vector-format=\tPossible vector formats\n"
            "CSV\tCSVVectorFormatter\n"
            "Compressed\tCompressedVectorFormatter\t// default\n"
            "Latex\tLatexVectorFormatter\n"
            "\n\n");
}

TEST(VectorFormatterGen, EachCallMakesANewPrinterWithTheArguments) {
  auto stream = std::make_shared<kelvor::aux::StandardStreamWrapper>();
  struct Case {
    std::shared_ptr<FormatterGen> gen;
    std::string kind;
  };
  const Case cases[] = {
      {std::make_shared<Gen<LatexVectorFormat>>("Latex"), "latex"},
      {std::make_shared<Gen<CompressedVectorFormat>>("Compressed"), "compressed"},
      {std::make_shared<Gen<CSVVectorFormat>>("CSV"), "csv"},
  };
  for (const Case& c : cases) {
    auto first = c.gen->getFormatter(stream, true, 3, 1);
    // Different arguments in the second call reveal a printer that was reused or changed
    // afterwards.
    auto second = c.gen->getFormatter(stream, false, 6, 0);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->kind(), c.kind);
    EXPECT_EQ(first->stream, stream);
    EXPECT_TRUE(first->enabled);
    EXPECT_EQ(first->precision, 3u);
    EXPECT_EQ(first->offset, 1u);
    EXPECT_FALSE(second->enabled);
    EXPECT_EQ(second->precision, 6u);
    EXPECT_EQ(second->offset, 0u);
  }
  // Every printer keeps its share of the stream.
  EXPECT_EQ(stream.use_count(), 1);
}

}  // namespace
