// The row-compressed rate matrix of one block: row starts, column indices
// and values in three plain arrays. Local row r stands for the state with
// index first + r. Built once by appending rows in increasing order into
// arrays sized in advance, then only read by the products.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <type_traits>

#include "analyser/policy/Kernels.h"
#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/RowChange.h"

namespace kelvor::sparse {

namespace detail {

template <class Basic>
struct Sweep {
  static constexpr bool homogeneous = false;
  static constexpr bool linear = false;
};
template <class M>
struct Sweep<kelvor::ctmc::BasicGaussSeidelHomImpl<M>> {
  static constexpr bool homogeneous = true;
  static constexpr bool linear = false;
};
template <class M>
struct Sweep<kelvor::ctmc::BasicGaussSeidelLinImpl<M>> {
  static constexpr bool homogeneous = false;
  static constexpr bool linear = true;
};

}  // namespace detail

template <class IndexT, class T>
class SparseMatrix {
 public:
  SparseMatrix() { init(0, 0, 0); }
  SparseMatrix(const SparseMatrix& other) { *this = other; }
  // Deep; the builder cursors start again at 0.
  SparseMatrix& operator=(const SparseMatrix& other) {
    if (&other == this) return *this;
    init(other.first_, other.rows_, other.capacity_);
    std::copy(other.starts_.get(), other.starts_.get() + rows_ + 1, starts_.get());
    const IndexT stored = other.starts_[other.rows_];
    std::copy(other.columns_.get(), other.columns_.get() + stored, columns_.get());
    std::copy(other.values_.get(), other.values_.get() + stored, values_.get());
    return *this;
  }

  // The one matrix the row sink fills.
  static SparseMatrix& instance() {
    static SparseMatrix matrix;
    return matrix;
  }

  // Drops the content; all starts 0, column and value arrays not filled.
  void init(IndexT first, IndexT rows, IndexT capacity) {
    first_ = first;
    rows_ = rows;
    capacity_ = capacity;
    row_ = 0;
    next_ = 0;
    starts_ = std::make_unique<IndexT[]>(static_cast<size_t>(rows) + 1);
    columns_ = std::make_unique_for_overwrite<IndexT[]>(capacity);
    values_ = std::make_unique_for_overwrite<T[]>(capacity);
  }

  IndexT firstRow() const { return first_; }
  IndexT rows() const { return rows_; }
  IndexT capacity() const { return capacity_; }
  IndexT entries() const { return starts_[rows_]; }
  const IndexT* starts() const { return starts_.get(); }
  const IndexT* columns() const { return columns_.get(); }
  const T* values() const { return values_.get(); }

  // --- building: entries of increasing rows, each row in ascending columns ---
  // False when the entry does not fit: a local row outside the matrix or
  // before the row being filled, or no capacity left. Nothing is stored then.
  bool append(IndexT local, IndexT column, T value) {
    if (local >= rows_ || local < row_ || next_ >= capacity_) return false;
    while (row_ < local) {
      ++row_;
      starts_[row_ + 1] = starts_[row_];
    }
    columns_[next_] = column;
    values_[next_] = value;
    ++starts_[row_ + 1];
    ++next_;
    return true;
  }
  // The rows after the last one with entries end where the entries end.
  void finish() {
    for (IndexT r = row_ + 1; r < rows_; ++r) starts_[r + 1] = starts_[row_ + 1];
  }

  // Starts of rows 0 .. rows - 1, column indices, values; one line each.
  void print(std::ostream& os) const {
    for (IndexT r = 0; r < rows_; ++r) os << starts_[r] << " ";
    os << "\n";
    const IndexT stored = entries();
    for (IndexT k = 0; k < stored; ++k) os << columns_[k] << " ";
    os << "\n";
    for (IndexT k = 0; k < stored; ++k) os << values_[k] << " ";
    os << "\n";
  }

  // --- products over the arguments of a sparse job ---
  // Row products and row sums of the plain value modes: y[first + i] +=
  // value × x[column] (value alone for row sums). y is accumulated.
  template <class A, class Arg>
  void rowProducts(Arg& arg) const {
    using Mode = kelvor::ctmc::ValueModeOf<A>;
    auto& y = *arg.y;
    const IndexT* c = columns_.get();
    const T* v = values_.get();
    for (IndexT i = 0; i < rows_; ++i) {
      const IndexT end = starts_[i + 1];
      IndexT k = starts_[i];
      if (k == end) continue;
      T sum = y[first_ + i];
      if constexpr (std::is_same_v<Mode, kelvor::ctmc::RS>) {
        for (; k < end; ++k) sum += v[k];
      } else {
        auto& x = *arg.x;
        for (; k < end; ++k) sum += v[k] * x[c[k]];
      }
      y[first_ + i] = sum;
    }
  }

  // The embedded product: y[first + i] += (x[column] × value) × D[first + i]
  // with D the vector MVE::diag points at. y is accumulated.
  template <class A, class Arg>
  bool mult(Arg& arg) const {
    auto& x = *arg.x;
    auto& y = *arg.y;
    auto& diag = *kelvor::ctmc::MVE::diag;
    const IndexT* c = columns_.get();
    const T* v = values_.get();
    for (IndexT i = 0; i < rows_; ++i) {
      const IndexT end = starts_[i + 1];
      IndexT k = starts_[i];
      if (k == end) continue;
      const IndexT r = first_ + i;
      const T factor = diag[r];
      T sum = y[r];
      for (; k < end; ++k) sum += (x[c[k]] * v[k]) * factor;
      y[r] = sum;
    }
    return true;
  }

  // One Gauss-Seidel sweep over the rows in place, the row update of the
  // symbolic sweeps: homogeneous x[r] = sum × d[r] when sum > 0 (else x[r]
  // stays), linear x[r] = sum + b[r] with every term scaled by MVE's
  // diagonal. Returns whether a row changed beyond the tolerance and sets
  // the converged flag to the opposite.
  template <class A, class Arg>
  bool gs(Arg& arg) const {
    using S = detail::Sweep<typename A::Basic>;
    static_assert(S::homogeneous || S::linear, "gs is the sweep of the Gauss-Seidel kinds");
    auto& x = *arg.x;
    const IndexT* c = columns_.get();
    const T* v = values_.get();
    bool changed = false;
    for (IndexT i = 0; i < rows_; ++i) {
      const IndexT end = starts_[i + 1];
      IndexT k = starts_[i];
      if (k == end) continue;
      const IndexT r = first_ + i;
      const T old = x[r];
      T sum = 0;
      T now;
      if constexpr (S::homogeneous) {
        for (; k < end; ++k) sum += v[k] * x[c[k]];
        // A row without inflow keeps its value, as in the symbolic sweep.
        now = sum > 0 ? sum * (*arg.diag)[r] : old;
      } else {
        const T factor = (*kelvor::ctmc::MVE::diag)[r];
        for (; k < end; ++k) sum += (x[c[k]] * v[k]) * factor;
        now = sum + (*arg.b)[r];
      }
      x[r] = now;
      if (!changed && kelvor::sidd::rowChanged(old, now)) changed = true;
    }
    arg.converged = !changed;
    return changed;
  }

 private:
  std::unique_ptr<IndexT[]> starts_;
  std::unique_ptr<IndexT[]> columns_;
  std::unique_ptr<T[]> values_;
  IndexT first_ = 0;
  IndexT rows_ = 0;
  IndexT capacity_ = 0;
  IndexT row_ = 0;   // the local row being filled
  IndexT next_ = 0;  // the next free entry
};

extern template class SparseMatrix<unsigned long, double>;

}  // namespace kelvor::sparse
