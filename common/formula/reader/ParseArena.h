// What one parse of a generated reader holds: the semantic values (the
// grammar's stack keeps plain pointers into the arena, so an abandoned parse
// leaks nothing) and the first failure, which is raised only after the
// generated code has returned.
#pragma once

#include <deque>
#include <exception>
#include <string>
#include <utility>

namespace vesk::formula {

template <class T>
class ParseArena {
 public:
  T* keep(T value) {
    items_.push_back(std::move(value));
    return &items_.back();
  }
  void clear() { items_.clear(); }

 private:
  std::deque<T> items_;
};

class ParseFailure {
 public:
  // Only the first failure of a parse counts.
  void record(std::exception_ptr error) {
    if (!error_) error_ = std::move(error);
  }
  bool failed() const { return static_cast<bool>(error_); }
  void clear() { error_ = nullptr; }
  void rethrowIfAny() {
    if (!error_) return;
    std::exception_ptr error = std::move(error_);
    error_ = nullptr;
    std::rethrow_exception(error);
  }

 private:
  std::exception_ptr error_;
};

}  // namespace vesk::formula
