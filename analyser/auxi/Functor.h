// A callable behind a virtual call operator, so that a callback can be
// handed over without knowing the type of its owner.
#pragma once

#include <functional>
#include <utility>

namespace kelvor::aux {

template <class R, class... Args>
class base_functor {
 public:
  virtual ~base_functor() = default;
  virtual R operator()(Args... args) = 0;
};

// Calls the stored callable with the owner pointer first. An empty callable
// raises std::bad_function_call.
template <class Owner, class R, class... Args>
class derived_functor : public base_functor<R, Args...> {
 public:
  using Callable = std::function<R(Owner*, Args...)>;

  derived_functor(Owner* owner, Callable callable) : owner_(owner), callable_(std::move(callable)) {}

  R operator()(Args... args) override { return callable_(owner_, std::forward<Args>(args)...); }

 private:
  Owner* owner_;
  Callable callable_;
};

}  // namespace kelvor::aux
