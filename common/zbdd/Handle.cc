// Handles, their external reference counts, and the constant and
// one-variable sets.
#include <string>

#include "common/exc/Messages.h"
#include "common/zbdd/Zbdd.h"

namespace vesk::zbdd {

void Zbdd::uncount_(uint32_t r) {
  if (r < 2) return;
  auto it = extRefs_->find(r);
  if (it == extRefs_->end()) throw vesk::exc::Exc(VESK_HERE, "Error in external zbdds references");
  if (it->second == 1) {
    extRefs_->erase(it);
  } else {
    --it->second;
  }
}

Zbdd& Zbdd::operator=(const Zbdd& o) {
  if (root_ == o.root_) return *this;
  uncount_(root_);
  root_ = o.root_;
  count_(root_);
  return *this;
}

Zbdd& Zbdd::operator=(Zbdd&& o) {
  if (this == &o) return *this;
  const uint32_t old = root_;
  root_ = o.root_;
  o.root_ = EMPTY;
  uncount_(old);
  return *this;
}

Zbdd::~Zbdd() {
  try {
    uncount_(root_);
  } catch (const vesk::exc::Exc& e) {
    // A destructor must not throw; the table is broken beyond repair.
    ERROR("%s\n", e.what());
  }
}

int32_t Zbdd::getExtRefCount(uint32_t root) {
  auto it = extRefs_->find(root);
  return it == extRefs_->end() ? 0 : it->second;
}

uint32_t Zbdd::getExtRefsSize() { return static_cast<uint32_t>(extRefs_->size()); }

Zbdd::Zbdd(Const c) : root_(EMPTY) {
  switch (c) {
    case EMPTY:
      return;
    case BASE:
      root_ = 1;
      return;
    case ALL:
      break;
    default:
      throw vesk::exc::Exc(VESK_HERE, "no constant set " + std::to_string(static_cast<uint32_t>(c)));
  }
  requireInited_();
  root_ = withRetry_([] {
    uint32_t r = 1;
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
