/*
 * Takes a counted reference for each non-null function it is given and gives the references back
 * when static objects are destroyed at exit.
 */
#include "analyser/rewards/RewardFunctions.h"

#include <vector>

#include "common/functions/Function.h"

namespace kelvor::rewards {

namespace {

class Keeper {
 public:
  ~Keeper() {
    // A function kept twice is listed twice and holds two references, so it is deleted when the
    // last of them goes.
    for (vesk::functions::Function* f : kept_)
      if (f->decRef() == 0) delete f;
  }
  void keep(vesk::functions::Function* f) {
    f->incRef();
    kept_.push_back(f);
  }

 private:
  std::vector<vesk::functions::Function*> kept_;
};

Keeper& keeper() {
  static Keeper k;
  return k;
}

}  // namespace

vesk::functions::Function* keepRewardFunction(vesk::functions::Function* f) {
  if (f != nullptr) keeper().keep(f);
  return f;
}

}  // namespace kelvor::rewards
