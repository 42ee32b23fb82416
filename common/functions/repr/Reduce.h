// Constant folding and flattening of one expression node.
#pragma once

#include <vector>

#include "common/functions/repr/RFDAGS.h"

namespace vesk::functions {

// The operator tags: neutral constant, folding and (commutative only) the
// code whose nested nodes merge into their parent.
struct sum;
struct prod;
struct max;
struct min;
struct divide;
struct minus;

template <class Tag>
void reduceCommutativeOP_(std::vector<RFDAGS>& out, int& slot, std::vector<RFDAGS>::const_iterator first,
                          std::vector<RFDAGS>::const_iterator last);
template <class Tag>
void reduceNonCommutativeOP_(std::vector<RFDAGS>& out, int& slot,
                             std::vector<RFDAGS>::const_iterator first,
                             std::vector<RFDAGS>::const_iterator last);
template <class Tag>
void reduceCommutativeOP(RFDAGS& node);
template <class Tag>
void reduceNonCommutativeOP(RFDAGS& node);

// Changes only the node; its children are taken as they are. Never fails.
void reduce(RFDAGS& node);

}  // namespace vesk::functions
