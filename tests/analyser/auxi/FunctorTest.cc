/*
 * Checks a callable that ties an owner object to one of its member functions and is called through
 * a base class that knows only the result and argument types. The owner is held by pointer, so it
 * must outlive the functor.
 */
#include "analyser/auxi/Functor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kelvor::aux::base_functor;
using kelvor::aux::derived_functor;

struct Checker {
  double limit = 2;
  // The unnamed third argument has no influence on the result.
  bool check(std::shared_ptr<int> marking, double t, double, bool deadlock) {
    return !deadlock && *marking > 0 && t < limit;
  }
};

using Predicate = base_functor<bool, std::shared_ptr<int>, double, double, bool>;

TEST(Functor, CallsTheOwnersMemberThroughTheBase) {
  Checker checker;
  std::unique_ptr<Predicate> f =
      std::make_unique<derived_functor<Checker, bool, std::shared_ptr<int>, double, double, bool>>(&checker,
                                                                                                   &Checker::check);
  auto marking = std::make_shared<int>(1);
  EXPECT_TRUE((*f)(marking, 1, 0, false));
  EXPECT_FALSE((*f)(marking, 1, 0, true));
  checker.limit = 0.5;  // the owner is held by pointer, not copied
  EXPECT_FALSE((*f)(marking, 1, 0, false));
}

TEST(Functor, EmptyCallableRaisesBadFunctionCall) {
  Checker checker;
  // A null member pointer is accepted here and raises only on the call.
  derived_functor<Checker, bool, std::shared_ptr<int>, double, double, bool> f(&checker, nullptr);
  EXPECT_THROW(f(std::make_shared<int>(1), 0, 0, false), std::bad_function_call);
}

}  // namespace
