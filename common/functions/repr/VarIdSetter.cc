#include "common/functions/repr/VarIdSetter.h"

#include "common/functions/FunctionExceptions.h"

namespace vesk::functions {

void varIdSetter::operator()(RFDAGS& node) {
  switch (node.type) {
    case Symbol::IDENT:
    case Symbol::VARREF: {
      auto it = ids_->find(node.name);
      if (it == ids_->end()) throw UnresolvedVariableException(VESK_HERE, node.name, "");
      node.id = it->second;
      break;
    }
    case Symbol::PRED:
    case Symbol::SUCC:
      if (!node.children.empty()) node.id = node.children[0].id;
      break;
    default: break;
  }
}

}  // namespace vesk::functions
