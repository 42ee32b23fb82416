#include "common/functions/repr/ArgumentSetter.h"

#include <vector>

#include "common/functions/repr/Reduce.h"

namespace vesk::functions {

namespace {

bool isLeafKind(Symbol::TType t) {
  return t == Symbol::VALUE || t == Symbol::IDENT || t == Symbol::VARREF || t == Symbol::ENUM;
}

}  // namespace

void argumentSetter::operator()(RFDAGS& node, RFDAGS child) {
  FunctionArgument* a = *argument_;
  if (child.type == Symbol::IDENT || child.type == Symbol::VARREF) {
    if (a != nullptr && child.id != RFDAGS::UNBOUND && a->hasVariableValue(child.id)) {
      RFDAGS v(Symbol::VALUE);
      v.value = static_cast<double>(a->get(child.id));
      child = std::move(v);
    }
  }
  if (&node != &child) node.children.push_back(std::move(child));
}

template <class Setter>
RFDAGS creator<Setter>::operator()(const RFDAGS& node) {
  if (isLeafKind(node.type)) {
    // A leaf standing alone: freeze it through a holder and take it out.
    RFDAGS holder(Symbol::FUNCTION);
    setter_(holder, node);
    return std::move(holder.children.front());
  }
  // Each inner node is rebuilt from its type, its leaves through the
  // setter, then reduced; the nodes under construction wait on a stack.
  struct Frame {
    const RFDAGS* from;
    RFDAGS built;
    size_t next;
    int firstSlot;
  };
  std::vector<Frame> stack;
  stack.push_back({&node, RFDAGS(node.type), 0, unknownSlot});
  for (;;) {
    Frame& f = stack.back();
    if (f.next < f.from->children.size()) {
      const RFDAGS& c = f.from->children[f.next++];
      if (isLeafKind(c.type))
        setter_(f.built, c);
      else
        stack.push_back({&c, RFDAGS(c.type), 0, unknownSlot});
      continue;
    }
    const int done = reduce(f.built, f.firstSlot);
    if (stack.size() == 1) return std::move(f.built);
    RFDAGS built = std::move(f.built);
    stack.pop_back();
    Frame& parent = stack.back();
    if (parent.built.children.empty()) parent.firstSlot = done;
    parent.built.children.push_back(std::move(built));
  }
}

template class creator<argumentSetter>;

}  // namespace vesk::functions
