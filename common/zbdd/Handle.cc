// Handles, their external reference counts, and the constant and
// one-variable sets.
#include <string>

#include "common/zbdd/Zbdd.h"

namespace vesk::zbdd {

void Zbdd::uncount_(uint32_t r) {
  if (!extRefs_->uncount(r)) throw vesk::exc::Exc(VESK_HERE, "Error in external zbdds references");
}

Zbdd& Zbdd::operator=(const Zbdd& o) {
  Refs_::assign(root_, o.root_);
  return *this;
}

Zbdd& Zbdd::operator=(Zbdd&& o) {
  Refs_::moveAssign(root_, o.root_);
  return *this;
}

Zbdd::~Zbdd() { Refs_::release(root_); }

int32_t Zbdd::getExtRefCount(uint32_t root) { return extRefs_->get(root); }

uint32_t Zbdd::getExtRefsSize() { return static_cast<uint32_t>(extRefs_->size()); }

// EMPTY and BASE are the terminals 0 and 1; they need no tables and stay uncounted, so both work
// before init.
Zbdd::Zbdd(Const c) : root_(EMPTY) {
  switch (c) {
    case EMPTY: return;
    case BASE: root_ = 1; return;
    case ALL: break;
    default: throw vesk::exc::Exc(VESK_HERE, "no constant set " + std::to_string(static_cast<uint32_t>(c)));
  }
  requireInited_();
  root_ = withRetry_([] {
    uint32_t r = 1;
    // Built bottom up, as insert_ needs its children first. With 2 variables: a = insert_(1, 1,
    // 1), then insert_(0, a, a), so two nodes hold all four markings.
    for (uint32_t v = varNr_; v-- > 0;) r = insert_(v, r, r);
    return r;
  });
  count_(root_);
}

Zbdd::Zbdd(uint32_t var, bool value) : root_(EMPTY) {
  checkVar_(var);
  root_ = withRetry_([&] {
    uint32_t r = 1;
    for (uint32_t v = varNr_; v-- > 0;) {
      // Other variables are left free by equal children. For value false, var gets no node at all,
      // which already means 0; for true, its low child is empty.
      if (v != var) {
        r = insert_(v, r, r);
      } else if (value) {
        r = insert_(var, 0, r);
      }
    }
    return r;
  });
  count_(root_);
}

}  // namespace vesk::zbdd
