// The operands of a formula node as handles of its language.
#pragma once

namespace vesk::formula {

template <class F>
F downOf(const F& f) {
  return F(f.getRep()->getDown());
}

template <class F>
F rightOf(const F& f) {
  return F(f.getRep()->getRight());
}

}  // namespace vesk::formula
