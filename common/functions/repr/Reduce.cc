/*
 * Simplifies one operator node by folding its constant operands into a single one, the slot, and
 * by lifting the operands of nested nodes of the same operator into it. reduce picks the operator
 * tag from the node's type, a collect function builds the new operand list, and settle puts it
 * into the node or lets a single operand replace the node. Since just one node is treated, a whole
 * tree has to be reduced from the leaves up. The slot index that comes back can then be handed on
 * to the parent's reduction.
 */
#include "common/functions/repr/Reduce.h"

#include <cmath>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vesk::functions {

struct sum {
  static constexpr double neutral = 0.0;
  // ADD is the merged code for SUM nodes as well: SUM(a, ADD(b, c)) takes in b and c, while a SUM
  // nested in a SUM stays one operand.
  static constexpr Symbol::TType merged = Symbol::ADD;
  static double fold(double s, double x) { return s + x; }
};
struct prod {
  static constexpr double neutral = 1.0;
  static constexpr Symbol::TType merged = Symbol::MUL;
  static double fold(double s, double x) { return s * x; }
};
struct max {
  static constexpr double neutral = std::numeric_limits<double>::lowest();
  static constexpr Symbol::TType merged = Symbol::MAX;
  // Comparisons with NaN are false, so a NaN x leaves s unchanged.
  static double fold(double s, double x) { return s < x ? x : s; }
};
struct min {
  static constexpr double neutral = std::numeric_limits<double>::max();
  static constexpr Symbol::TType merged = Symbol::MIN;
  static double fold(double s, double x) { return x < s ? x : s; }
};
// No merged code here or in minus: a / (b / c) is not a / b / c, so a nested level has to stay.
struct divide {
  static constexpr double neutral = 1.0;
  static double fold(double s, double x) { return s / x; }
};
struct minus {
  static constexpr double neutral = 0.0;
  static double fold(double s, double x) { return s - x; }
};

namespace {

// An ENUM operand counts as a number too; takeConstant stores it as a VALUE node.
bool isConstant(const RFDAGS& n) { return n.type == Symbol::VALUE || n.type == Symbol::ENUM; }

// A constant operand: folded into the slot, kept as the slot, or dropped
// when neutral and something precedes it.
template <class Tag>
void takeConstant(std::vector<RFDAGS>& out, int& slot, double x) {
  // A neutral constant in first position is kept, so that 1 / x does not lose its left operand and
  // a list of neutral constants does not become empty. Thus a + 0 turns into a, while 0 + a keeps
  // both operands.
  if (x != Tag::neutral || std::isnan(x) || out.empty()) {
    if (slot < 0) {
      // The slot is an index into out, with -1 for no constant yet; it marks where the first kept
      // constant stood.
      slot = static_cast<int>(out.size());
      RFDAGS v(Symbol::VALUE);
      v.value = x;
      out.push_back(std::move(v));
    } else {
      // Later constants move into the first one's position: 2 * a * 3 gives the operands 6 and a.
      out[slot].value = Tag::fold(out[slot].value, x);
    }
  }
}

// Copies operands out of a tree that stays, moves them out of one that is
// replaced.
template <class It>
void keep(std::vector<RFDAGS>& out, It at) {
  // The iterator's constness decides: const iterators copy, the others leave moved-from nodes
  // behind in a list that settle replaces.
  if constexpr (std::is_const_v<std::remove_reference_t<decltype(*at)>>)
    out.push_back(*at);
  else
    out.push_back(std::move(*at));
}

// The operands of nested levels of the merged code take their level's
// place, at every depth; the open levels wait on a stack of their own.
template <class Tag, class It>
void collectCommutative(std::vector<RFDAGS>& out, int& slot, It first, It last) {
  // Each entry is the unread rest of a level that was interrupted by a nested one.
  std::vector<std::pair<It, It>> open;
  for (;;) {
    if (first == last) {
      if (open.empty()) return;
      std::tie(first, last) = open.back();
      open.pop_back();
      continue;
    }
    // Advanced before the node is examined, so the range saved for later starts behind the nested
    // node.
    const It at = first++;
    if (isConstant(*at)) {
      takeConstant<Tag>(out, slot, at->value);
    } else if (at->type == Tag::merged) {
      // For (a + 2) + b + 3 the inner level gives a and the slot 2, then the outer one resumes
      // with b and folds 3 into the slot: a, 5, b.
      open.emplace_back(first, last);
      first = at->children.begin();
      last = at->children.end();
    } else {
      keep(out, at);
    }
  }
}

template <class Tag, class It>
void collectNonCommutative(std::vector<RFDAGS>& out, int& slot, It first, It last) {
  // Nested nodes of the same operator are kept whole. For 6 / 3 the 6 becomes the slot and folds
  // to 2; for a / 1 the 1 is dropped and just a remains.
  for (; first != last; ++first) {
    if (isConstant(*first))
      takeConstant<Tag>(out, slot, first->value);
    else
      keep(out, first);
  }
}

// The node's new operands; a single one takes the node's place, unless it
// is a place pattern, which stands for a list of operands yet to come.
void settle(RFDAGS& node, std::vector<RFDAGS>& out) {
  if (out.size() == 1 && out.front().type != Symbol::REGEX) {
    RFDAGS only = std::move(out.front());
    node.type = only.type;
    node.id = only.id;
    node.name = std::move(only.name);
    node.value = only.value;
    node.children = std::move(only.children);
  } else {
    // A node without operands also comes through here: it keeps its type and an empty list.
    node.children = std::move(out);
  }
}

template <class Tag>
int reduceCommutative(RFDAGS& node, int firstSlot) {
  std::vector<RFDAGS> out;
  int slot = -1;
  auto first = node.children.begin();
  if (firstSlot >= -1 && first != node.children.end() && first->type == Tag::merged &&
      firstSlot < static_cast<int>(first->children.size())) {
    // A reduced first child holds no merged level and no constant but the
    // one at its slot: taken one by one, its operands would come out as
    // they are, except a neutral slot after other operands, which goes.
    out = std::move(first->children);
    slot = firstSlot;
    // After a + 2 + (-2) the first child holds a and a slot of 0 at index 1, which is removed
    // here. At index 0 a neutral slot stays, as it does in takeConstant.
    if (slot > 0 && out[slot].value == Tag::neutral && !std::isnan(out[slot].value)) {
      out.erase(out.begin() + slot);
      slot = -1;
    }
    ++first;
  }
  // Continues with the same out and slot, so constants among the other operands fold into the one
  // taken over from the first child.
  collectCommutative<Tag>(out, slot, first, node.children.end());
  // Read before settle, which moves out away.
  const bool stays = out.size() != 1;
  settle(node, out);
  // A node that gave way to its only operand, or whose code is not the merged one, such as SUM,
  // cannot be taken over whole by a parent, so no slot is reported.
  return stays && node.type == Tag::merged ? slot : unknownSlot;
}

template <class Tag>
void reduceNonCommutative(RFDAGS& node) {
  std::vector<RFDAGS> out;
  int slot = -1;
  collectNonCommutative<Tag>(out, slot, node.children.begin(), node.children.end());
  settle(node, out);
}

}  // namespace

template <class Tag>
void reduceCommutativeOP_(std::vector<RFDAGS>& out, int& slot, std::vector<RFDAGS>::const_iterator first,
                          std::vector<RFDAGS>::const_iterator last) {
  // The const iterators make this form copy the operands, leaving the source as it is. slot must
  // be -1 or the index of a constant already in out.
  collectCommutative<Tag>(out, slot, first, last);
}

template <class Tag>
void reduceNonCommutativeOP_(std::vector<RFDAGS>& out, int& slot, std::vector<RFDAGS>::const_iterator first,
                             std::vector<RFDAGS>::const_iterator last) {
  collectNonCommutative<Tag>(out, slot, first, last);
}

template <class Tag>
void reduceCommutativeOP(RFDAGS& node) {
  reduceCommutative<Tag>(node, unknownSlot);
}

template <class Tag>
void reduceNonCommutativeOP(RFDAGS& node) {
  reduceNonCommutative<Tag>(node);
}

// The header only declares the templates, so other source files can link just the instantiations
// listed here; a new tag needs its own lines.
template void reduceCommutativeOP_<sum>(std::vector<RFDAGS>&, int&, std::vector<RFDAGS>::const_iterator,
                                        std::vector<RFDAGS>::const_iterator);
template void reduceCommutativeOP_<prod>(std::vector<RFDAGS>&, int&, std::vector<RFDAGS>::const_iterator,
                                         std::vector<RFDAGS>::const_iterator);
template void reduceCommutativeOP_<max>(std::vector<RFDAGS>&, int&, std::vector<RFDAGS>::const_iterator,
                                        std::vector<RFDAGS>::const_iterator);
template void reduceCommutativeOP_<min>(std::vector<RFDAGS>&, int&, std::vector<RFDAGS>::const_iterator,
                                        std::vector<RFDAGS>::const_iterator);
template void reduceNonCommutativeOP_<divide>(std::vector<RFDAGS>&, int&, std::vector<RFDAGS>::const_iterator,
                                              std::vector<RFDAGS>::const_iterator);
template void reduceNonCommutativeOP_<minus>(std::vector<RFDAGS>&, int&, std::vector<RFDAGS>::const_iterator,
                                             std::vector<RFDAGS>::const_iterator);
template void reduceCommutativeOP<sum>(RFDAGS&);
template void reduceCommutativeOP<prod>(RFDAGS&);
template void reduceCommutativeOP<max>(RFDAGS&);
template void reduceCommutativeOP<min>(RFDAGS&);
template void reduceNonCommutativeOP<divide>(RFDAGS&);
template void reduceNonCommutativeOP<minus>(RFDAGS&);

int reduce(RFDAGS& node, int firstSlot) {
  switch (node.type) {
    case Symbol::ADD:
    case Symbol::SUM: return reduceCommutative<sum>(node, firstSlot);
    case Symbol::MUL:
    case Symbol::PROD: return reduceCommutative<prod>(node, firstSlot);
    case Symbol::MAX: return reduceCommutative<max>(node, firstSlot);
    case Symbol::MIN: return reduceCommutative<min>(node, firstSlot);
    // Division and subtraction do not merge into a parent, so they have no slot to report.
    case Symbol::DIV: reduceNonCommutative<divide>(node); break;
    case Symbol::MINUS: reduceNonCommutative<minus>(node); break;
    default: break;
  }
  return unknownSlot;
}

void reduce(RFDAGS& node) { reduce(node, unknownSlot); }

}  // namespace vesk::functions
