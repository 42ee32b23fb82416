// White-box access to a list's head and tail cells for the tests.
#pragma once

#include <cstdint>

#include "common/ulist/UList.h"

namespace vesk::ulist {

struct UListProbe {
  static Node* head(const UList& l) { return l.first_; }
  static Node* tail(const UList& l) { return l.last_; }
  static uint32_t shareCount(const UList& l) { return l.last_ == nullptr ? 0 : l.last_->val; }
  static void setShareCount(UList& l, uint32_t count) { l.last_->val = count; }
};

}  // namespace vesk::ulist
