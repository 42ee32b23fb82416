// The multiplication job of one block over its explicit sparse matrix: the
// set-up extracts the block once (createSparseRepresentation) and hands the
// job its own copy; perform multiplies with that copy by the
// configuration's product.
#pragma once

#include <exception>
#include <type_traits>

#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/Job.h"
#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/ctmc/engine/SparseRepresentation.h"
#include "common/exc/Exc.h"

namespace kelvor::ctmc {

// The argument of a sparse job; its model is the block's matrix, which the
// job does not read.
using SparseArg = mult_arg<GatherVector, SparseBlockMatrix>;

namespace sparse_products {

template <class A>
constexpr bool sweep = std::is_same_v<typename A::Extraction, ExtractionLINE>;
// Block-wise and multi-copy extraction have no sparse counterpart.
template <class A>
constexpr bool refused =
    std::is_same_v<typename A::Extraction, ExtractionBLOCK> || std::is_same_v<typename A::Extraction, ExtractionMULTI>;
template <class A>
constexpr bool embedded = std::is_same_v<ValueModeOf<A>, MVE>;

}  // namespace sparse_products

template <class A>
class Multiplication<A, SparseArg> : public OperationBase {
  static_assert(std::is_same_v<typename A::Collect, kelvor::sidd::NoCollect>, "the row sinks have no sparse job");

 public:
  Multiplication(SparseArg& arg, const SparseBlockMatrix& matrix) : arg_(arg), matrix_(matrix) {}

  Multiplication(const Multiplication&) = delete;
  Multiplication& operator=(const Multiplication&) = delete;

  // Row sums and row products add into y; the embedded product is the
  // matrix's mult, the in-place sweep its gs, which alone sets the
  // converged flag.
  bool perform() override {
    failure_ = nullptr;
    try {
      if constexpr (sparse_products::refused<A>) {
        throw vesk::exc::Exc(VESK_HERE,
                             "\nThe sparse matrix scheme does not support the chosen Multiplication Policy!\n");
      } else {
        checkVectors();
        if constexpr (sparse_products::sweep<A>)
          matrix_.template gs<A>(arg_);
        else if constexpr (sparse_products::embedded<A>)
          matrix_.template mult<A>(arg_);
        else
          matrix_.template rowProducts<A>(arg_);
      }
    } catch (...) {
      failure_ = std::current_exception();
    }
    return true;
  }

  bool steadyStateFound() override { return arg_.converged; }
  std::exception_ptr failure() const override { return failure_; }

  const SparseBlockMatrix& matrix() const { return matrix_; }

 private:
  // A product over vectors the set-up did not hand over would read through
  // a null pointer.
  void checkVectors() const {
    bool ok = arg_.x != nullptr;
    if constexpr (sparse_products::sweep<A>) {
      if constexpr (sparse_products::embedded<A>)
        ok = ok && arg_.b != nullptr;
      else
        ok = ok && arg_.diag != nullptr;
    } else {
      ok = ok && arg_.y != nullptr;
    }
    if constexpr (sparse_products::embedded<A>) ok = ok && MVE::diag != nullptr;
    if (!ok) throw vesk::exc::Exc(VESK_HERE, "sparse product without its vectors\n");
  }

  SparseArg& arg_;
  const SparseBlockMatrix matrix_;
  std::exception_ptr failure_;
};

}  // namespace kelvor::ctmc
