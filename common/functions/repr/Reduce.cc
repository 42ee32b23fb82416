#include "common/functions/repr/Reduce.h"

#include <cmath>
#include <limits>

namespace vesk::functions {

struct sum {
  static constexpr double neutral = 0.0;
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
  static double fold(double s, double x) { return s < x ? x : s; }
};
struct min {
  static constexpr double neutral = std::numeric_limits<double>::max();
  static constexpr Symbol::TType merged = Symbol::MIN;
  static double fold(double s, double x) { return x < s ? x : s; }
};
struct divide {
  static constexpr double neutral = 1.0;
  static double fold(double s, double x) { return s / x; }
};
struct minus {
  static constexpr double neutral = 0.0;
  static double fold(double s, double x) { return s - x; }
};

namespace {

bool isConstant(const RFDAGS& n) { return n.type == Symbol::VALUE || n.type == Symbol::ENUM; }

// A constant operand: folded into the slot, kept as the slot, or dropped
// when neutral and something precedes it.
template <class Tag>
void takeConstant(std::vector<RFDAGS>& out, int& slot, double x) {
  if (x != Tag::neutral || std::isnan(x) || out.empty()) {
    if (slot < 0) {
      slot = static_cast<int>(out.size());
      RFDAGS v(Symbol::VALUE);
      v.value = x;
      out.push_back(std::move(v));
    } else {
      out[slot].value = Tag::fold(out[slot].value, x);
    }
  }
}

template <void (*Worker)(std::vector<RFDAGS>&, int&, std::vector<RFDAGS>::const_iterator,
                         std::vector<RFDAGS>::const_iterator)>
void reduceWith(RFDAGS& node) {
  std::vector<RFDAGS> out;
  int slot = -1;
  Worker(out, slot, node.children.cbegin(), node.children.cend());
  if (out.size() == 1) {
    RFDAGS only = std::move(out.front());
    node.type = only.type;
    node.id = only.id;
    node.name = std::move(only.name);
    node.value = only.value;
    node.children = std::move(only.children);
  } else {
    node.children = std::move(out);
  }
}

}  // namespace

template <class Tag>
void reduceCommutativeOP_(std::vector<RFDAGS>& out, int& slot, std::vector<RFDAGS>::const_iterator first,
                          std::vector<RFDAGS>::const_iterator last) {
  for (; first != last; ++first) {
    const RFDAGS& c = *first;
    if (isConstant(c))
      takeConstant<Tag>(out, slot, c.value);
    else if (c.type == Tag::merged)
      reduceCommutativeOP_<Tag>(out, slot, c.children.cbegin(), c.children.cend());
    else
      out.push_back(c);
  }
}

template <class Tag>
void reduceNonCommutativeOP_(std::vector<RFDAGS>& out, int& slot,
                             std::vector<RFDAGS>::const_iterator first,
                             std::vector<RFDAGS>::const_iterator last) {
  for (; first != last; ++first) {
    if (isConstant(*first))
      takeConstant<Tag>(out, slot, first->value);
    else
      out.push_back(*first);
  }
}

template <class Tag>
void reduceCommutativeOP(RFDAGS& node) {
  reduceWith<&reduceCommutativeOP_<Tag>>(node);
}

template <class Tag>
void reduceNonCommutativeOP(RFDAGS& node) {
  reduceWith<&reduceNonCommutativeOP_<Tag>>(node);
}

template void reduceCommutativeOP<sum>(RFDAGS&);
template void reduceCommutativeOP<prod>(RFDAGS&);
template void reduceCommutativeOP<max>(RFDAGS&);
template void reduceCommutativeOP<min>(RFDAGS&);
template void reduceNonCommutativeOP<divide>(RFDAGS&);
template void reduceNonCommutativeOP<minus>(RFDAGS&);

void reduce(RFDAGS& node) {
  switch (node.type) {
    case Symbol::ADD:
    case Symbol::SUM: reduceCommutativeOP<sum>(node); break;
    case Symbol::MUL:
    case Symbol::PROD: reduceCommutativeOP<prod>(node); break;
    case Symbol::MAX: reduceCommutativeOP<max>(node); break;
    case Symbol::MIN: reduceCommutativeOP<min>(node); break;
    case Symbol::DIV: reduceNonCommutativeOP<divide>(node); break;
    case Symbol::MINUS: reduceNonCommutativeOP<minus>(node); break;
    default: break;
  }
}

}  // namespace vesk::functions
