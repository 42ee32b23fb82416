#include "common/functions/repr/ArgumentSetter.h"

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
  RFDAGS rebuilt(node.type);
  for (const auto& c : node.children) {
    if (isLeafKind(c.type))
      setter_(rebuilt, c);
    else
      rebuilt.children.push_back((*this)(c));
  }
  reduce(rebuilt);
  return rebuilt;
}

template class creator<argumentSetter>;

}  // namespace vesk::functions
