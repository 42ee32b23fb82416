// Dense vector over the state numbers of the state index: probabilities,
// rewards, exit rates and the solvers' intermediate vectors.
//
// A vector owns its storage or is an alias that shares the storage handle of
// another vector. An owning vector may defer its allocation to create(), so
// that solvers can declare every vector up front and pay only for those they
// use. The allocation holds one entry more than the length and is left
// uninitialised. Entries are accessed without bounds checks.
//
// No lock: workers may write disjoint ranges through content(), but every
// call that changes the fields runs on one thread.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <type_traits>

#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"

namespace kelvor::mult {

template <class T, class I>
class ProbVector {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                "entries are raw, uninitialised storage");

 public:
  // n > 0: an owning vector of length n, allocated at once when now is set.
  // n = 0: an empty vector that owns nothing.
  ProbVector(I n, bool now) : size_(n), owns_(n > 0) {
    if (now) create();
  }
  // A non-owning alias of other's storage; the flag is not used.
  ProbVector(const ProbVector& other, bool) : av_(other.av_), size_(other.size_), owns_(false), created_(true) {}
  // Copying would silently turn into aliasing or double release; a move
  // hands the storage over and leaves an empty vector.
  ProbVector(const ProbVector&) = delete;
  ProbVector(ProbVector&& o) noexcept : av_(o.av_), size_(o.size_), owns_(o.owns_), created_(o.created_) {
    o.av_ = nullptr;
    o.size_ = 0;
    o.owns_ = false;
    o.created_ = false;
  }

  ~ProbVector() {
    if (!owns_) return;
    MESSAGE("release vector of  size %.2f KB\n", kb(size_));
    release_();
  }

  // Allocates an owning vector at its preset length, once.
  void create() {
    if (size_ == 0 || !owns_ || av_ != nullptr || created_) return;
    av_ = allocate_(size_);
    MESSAGE("allocate computation vector of size %.2f KB\n", kb(size_));
    created_ = true;
  }
  // Allocates n entries whatever the presets; replaces (and releases) what
  // the vector owned before.
  void create(I n) {
    if (av_ != nullptr) WARNING("can not create vector: av != 0\n");
    if (created_) WARNING("can not create vector : already created\n");
    Storage* fresh = allocate_(n);
    release_();
    av_ = fresh;
    size_ = n;
    owns_ = true;
    created_ = true;
  }

  bool isCreated() const { return created_; }
  bool valid() const { return size_ != 0; }
  I getSize() const { return size_; }

  T& operator[](I i) { return av_->first[i]; }
  const T& operator[](I i) const { return av_->first[i]; }
  T* content() { return av_ == nullptr ? nullptr : av_->first; }
  const T* content() const { return av_ == nullptr ? nullptr : av_->first; }
  T* operator*() { return content(); }

  ProbVector& operator=(const ProbVector& other) {
    if (&other == this) return *this;
    if (other.size_ == 0) {
      becomeEmpty_();
    } else if (size_ == 0 || !owns_) {
      release_();
      av_ = other.av_;
      size_ = other.size_;
      owns_ = false;
      created_ = true;
    } else {
      if (size_ != other.size_) ERROR("ProbVector::operator=  size");
      copyRange_(other, 0, 0, size_);
    }
    return *this;
  }

  ProbVector& operator*=(const ProbVector& other) {
    if (size_ != other.size_ || size_ == 0) return *this;
    T* a = av_->first;
    const T* b = other.av_->first;
    for (I i = 0; i < size_; ++i) a[i] *= b[i];
    return *this;
  }

  ProbVector& operator=(const T& x) {
    init(x);
    return *this;
  }
  void init(const T& x) { initInterval(x, 0, size_); }
  // The first fill of a fresh vector takes its pages: in chunks, with a
  // Ctrl-C poll between them, so that gigabytes do not hold off an
  // interrupt (driver thread only; the workers fill through content()).
  void initInterval(const T& x, I first, I end) {
    if (size_ == 0 || first >= end) return;
    T* a = av_->first;
    constexpr I kChunk = I{1} << 22;
    for (I c = first; c < end;) {
      if (c != first) VESK_POLL_INTERRUPT();
      const I stop = end - c > kChunk ? c + kChunk : end;
      for (I i = c; i < stop; ++i) a[i] = x;
      c = stop;
    }
  }

  // Entries first .. n-1 of src to the same positions.
  void copyContent(ProbVector& src, I first, I n) {
    if (!startContentCopy_(src, first, n)) return;
    if (first < n) copyRange_(src, first, first, n - first);
  }
  // src entries first .. end-1 to to, to+1, ...
  void copySubRange(ProbVector& src, I to, I first, I end) {
    if (&src == this) return;
    if (src.size_ == 0) {
      becomeEmpty_();
      return;
    }
    const I n = first < end ? end - first : 0;
    if (src.size_ < end || size_ < to + n || to + n < to)
      ERROR("ProbVector::copySubRange %" PRIu64 ", %" PRIu64 " , %" PRIu64 " , %" PRIu64 " ,%" PRIu64 " \n", u64(size_),
            u64(src.size_), u64(to), u64(first), u64(end));
    if (n > 0) copyRange_(src, to, first, n);
  }
  // As copyContent, resetting every copied src entry to x: moves a range out.
  void copyContentAndInit(ProbVector& src, T x, I first, I n) {
    if (!startContentCopy_(src, first, n)) return;
    create();
    T* a = av_->first;
    T* b = src.av_->first;
    for (I i = first; i < n; ++i) {
      a[i] = b[i];
      b[i] = x;
    }
  }

  void substractFromOne() {
    for (I i = 0; i < size_; ++i) av_->first[i] = 1 - av_->first[i];
  }
  void invert() {
    for (I i = 0; i < size_; ++i)
      if (av_->first[i] != 0) av_->first[i] = 1 / av_->first[i];
  }

  // The largest entry, at least 0.0, and the first position holding it.
  T max() {
    T m = 0.0;
    I at = 0;
    for (I i = 0; i < size_; ++i)
      if (av_->first[i] > m) {
        m = av_->first[i];
        at = i;
      }
    MESSAGE("maximum %f at position %" PRIu64 "\n", static_cast<double>(m), u64(at));
    return m;
  }
  // Not for an empty vector.
  void minMax(T& min, T& max) const {
    min = max = av_->first[0];
    for (I i = 1; i < size_; ++i) {
      const T v = av_->first[i];
      if (v > max) max = v;
      if (v < min) min = v;
    }
  }
  I nonZeros() const {
    I n = 0;
    for (I i = 0; i < size_; ++i)
      if (av_->first[i] != 0) ++n;
    return n;
  }
  void uniqueValues(std::map<T, T>& m) const {
    m.clear();
    for (I i = 0; i < size_; ++i) m[av_->first[i]] = av_->first[i];
  }
  // Sum over all entries; min, max and count over the non-zero ones, except
  // that entry 0 always starts min and max. Not for an empty vector.
  void stats(T& min, T& max, T& sum, I& count) const {
    const T* a = av_->first;
    min = max = sum = a[0];
    count = a[0] > 0 ? 1 : 0;
    for (I i = 1; i < size_; ++i) {
      const T v = a[i];
      sum += v;
      if (v == 0) continue;
      if (v > max) max = v;
      if (v < min || min == 0) min = v;
      ++count;
    }
  }

  void print() const {
    MESSAGE("Vector size: %" PRIu64 "\n", u64(size_));
    printExact();
  }
  void printExact() const {
    for (I i = 0; i < size_; ++i)
      if (av_->first[i] != 0) MESSAGE("@ [%" PRIu64 "]= %.15E,\n", u64(i), static_cast<double>(av_->first[i]));
  }
  void printLatexVector(const std::string& name) const {
    MESSAGE("\\[ %s =  \\begin{pmatrix}", name.c_str());
    for (I i = 0; i < size_; ++i) MESSAGE(" %.15f\\\\\n", static_cast<double>(av_->first[i]));
    MESSAGE("\\end{pmatrix}\\]");
  }

 private:
  // False when there is nothing to copy: src is this one, or src is empty
  // (this one then becomes empty too).
  bool startContentCopy_(ProbVector& src, I first, I n) {
    if (&src == this) return false;
    if (src.size_ == 0) {
      becomeEmpty_();
      return false;
    }
    if (src.size_ < n || size_ < n)
      ERROR("ProbVector::copyContent %" PRIu64 ", %" PRIu64 " , %" PRIu64 " ,%" PRIu64 " \n", u64(size_),
            u64(src.size_), u64(first), u64(n));
    return true;
  }

  // Shared by an owner and its aliases.
  struct Storage {
    T* first;
    T* block;
  };

  static double kb(I n) { return static_cast<double>(n) * 8 / 1024; }
  static uint64_t u64(I n) { return static_cast<uint64_t>(n); }

  static Storage* allocate_(I n) {
    // The extra entry lets kernels read one past the end.
    if (static_cast<uint64_t>(n) >= std::numeric_limits<std::size_t>::max() / sizeof(T) - 1) ERROR("Out of memory");
    void* raw = ::operator new[]((static_cast<std::size_t>(n) + 1) * sizeof(T), std::nothrow);
    Storage* s = raw == nullptr ? nullptr : new (std::nothrow) Storage{static_cast<T*>(raw), static_cast<T*>(raw)};
    if (s == nullptr) {
      ::operator delete[](raw);
      ERROR("Out of memory");
    }
    return s;
  }
  // Drops the storage; frees it only when this vector owns it.
  void release_() {
    if (owns_ && av_ != nullptr) {
      ::operator delete[](av_->block);
      delete av_;
    }
    av_ = nullptr;
  }
  void becomeEmpty_() {
    release_();
    size_ = 0;
    owns_ = false;
    created_ = false;
  }
  void copyRange_(const ProbVector& src, I to, I from, I n) {
    // A deferred owner gets its storage on the first copy into it.
    create();
    T* a = av_->first + to;
    const T* b = src.av_->first + from;
    for (I i = 0; i < n; ++i) a[i] = b[i];
  }

  Storage* av_ = nullptr;
  I size_ = 0;
  bool owns_ = false;
  bool created_ = false;
};

}  // namespace kelvor::mult
