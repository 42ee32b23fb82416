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
void reduceNonCommutativeOP_(std::vector<RFDAGS>& out, int& slot, std::vector<RFDAGS>::const_iterator first,
                             std::vector<RFDAGS>::const_iterator last);
template <class Tag>
void reduceCommutativeOP(RFDAGS& node);
template <class Tag>
void reduceNonCommutativeOP(RFDAGS& node);

// Changes only the node; its children are taken as they are. Never fails.
void reduce(RFDAGS& node);

// What a reduction tells the reduction of the parent: for a node left with
// its operator's merged code, the index of its one constant operand (-1:
// none); unknownSlot otherwise.
constexpr int unknownSlot = -2;

// reduce(node), where firstSlot is what the reduction of node's first
// child returned, with nothing changed in that child since; unknownSlot
// when not known. With a known slot the first child's operands are taken
// over whole instead of one by one, so reducing a chain of n terms bottom-up
// costs O(n) in all.
int reduce(RFDAGS& node, int firstSlot);

}  // namespace vesk::functions
