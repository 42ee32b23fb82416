/*
 * Decides whether a count fits the grid form and, if so, builds the node from the ids gathered on
 * the way. The checks run in order: two variables, an AND of two EQ, then the search for the two
 * fixed places x_ and y_ and the ids their partners take over the accepted combinations.
 * operator() reads what that last check stored, so it must follow a successful one.
 */
#include "common/functions/repr/CountToCountXY.h"

#include <string>

#include "common/functions/repr/VarIdSetter.h"
#include "common/functions/repr/VarNameCollector.h"
#include "common/functions/repr/Visitor.h"

namespace vesk::functions {

namespace {

std::set<std::string> namesOf(const RFDAGS& node) {
  std::set<std::string> names;
  varNameCollector collect(names);
  const_visitor<varNameCollector> walk(collect);
  walk(node);
  return names;
}

// Consecutive ids, except that the one id allowed may be skipped once.
bool gapless(const std::set<unsigned>& ids, unsigned skippable) {
  // Refusing an empty set lets operator() dereference begin() and rbegin().
  if (ids.empty()) return false;
  unsigned previous = *ids.begin();
  bool skipped = false;
  for (auto it = std::next(ids.begin()); it != ids.end(); ++it) {
    const unsigned id = *it;
    if (id == previous + 1) {
    } else if (!skipped && previous + 1 == skippable && id == previous + 2) {
      // With skippable 6, the ids 4, 5, 7 pass, while 4, 5, 8 fail.
      skipped = true;
    } else {
      return false;
    }
    previous = id;
  }
  return true;
}

RFDAGS idNode(unsigned id) {
  RFDAGS n(Symbol::IDENT);
  n.id = id;
  return n;
}

}  // namespace

bool countToCountXY::checkNrVar() const {
  unsigned n = 0;
  for (const auto& c : count_->children)
    if (c.type == Symbol::VARDEF) ++n;
  return n == 2;
}

bool countToCountXY::checkBooleanExpression() const {
  // back() needs a child; isApplicable() has by then found two VARDEF children through
  // checkNrVar().
  const RFDAGS& condition = count_->children.back();
  return condition.type == Symbol::AND && condition.children.size() == 2 && condition.children[0].type == Symbol::EQ &&
         condition.children[1].type == Symbol::EQ;
}

bool countToCountXY::checkVariableRange() {
  const auto& ids = binding_->ids();
  x_ = y_ = distance_ = NONE;
  unsigned known = 0;
  // Names without an id, such as the count variables, are passed over. The names form a set, so
  // one place used in both comparisons counts once and the rewrite is refused.
  for (const auto& name : namesOf(count_->children.back())) {
    const auto it = ids.find(name);
    if (it == ids.end()) continue;
    if (++known == 1) {
      x_ = it->second;
    } else if (known == 2) {
      y_ = it->second;
      if (y_ < x_) std::swap(x_, y_);
    } else {
      return false;
    }
  }
  // Both places must be known: the rewrite reads them.
  if (known != 2) return false;
  distance_ = y_ - x_;
  firstIds_.clear();
  secondIds_.clear();
  process(0);
  return gapless(firstIds_, x_) && gapless(secondIds_, y_);
}

void countToCountXY::process(unsigned k) {
  const auto& ids = binding_->ids();
  enumerateCombinations(*count_, replacer_, k, [&] {
    const RFDAGS condition = replaced(count_->children.back(), replacer_);
    std::vector<unsigned> others;
    for (const auto& name : namesOf(condition)) {
      const auto it = ids.find(name);
      if (it != ids.end() && it->second != x_ && it->second != y_) others.push_back(it->second);
    }
    unsigned first = x_, second = y_;
    // The names come in alphabetical order, not by id, so the pair may need swapping. With x_ =
    // 12, the ids 103 and 3 give first = 3 and second = 103, as 3 is below 12. Unless exactly two
    // other ids turn up, x_ and y_ themselves are recorded.
    if (others.size() == 2) {
      const unsigned p = others[0], q = others[1];
      if (q < x_) {
        first = q;
        second = p;
      } else {
        first = p;
        second = q;
      }
    }
    firstIds_.insert(first);
    secondIds_.insert(second);
  });
}

RFDAGS countToCountXY::operator()() const {
  RFDAGS countXY(Symbol::COUNTXY);
  // The sets are sorted and were found gapless, so their two ends describe each range: 3, 4, 5
  // becomes 3 and 5.
  countXY.children = {idNode(x_),
                      idNode(y_),
                      idNode(*firstIds_.begin()),
                      idNode(*firstIds_.rbegin()),
                      idNode(*secondIds_.begin()),
                      idNode(*secondIds_.rbegin())};
  RFDAGS holder(Symbol::COUNTEXPANSION);
  holder.children.push_back(std::move(countXY));
  return holder;
}

}  // namespace vesk::functions
