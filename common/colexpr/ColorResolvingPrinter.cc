/*
 * Prints names with the environment's current bindings and the colour suffix applied, and leaves
 * other node kinds to the base printer. The pre-order step of a set definition switches the suffix
 * off and its post-order step switches it on again, so the names between them stay bare.
 */
#include "common/colexpr/ColorResolvingPrinter.h"

namespace vesk::colexpr {

stringBuilderWithColorResolution::result stringBuilderWithColorResolution::pre_order(const colexpr_node& node) {
  switch (node.kind) {
    // After flattening their child is the default expression, which the
    // walk prints.
    case Symbol::ALL:
    case Symbol::AUTO: return result(node.kind);
    case Symbol::COLORSET_DEFINITION: suffix_enabled = false; return result(node.kind);
    case Symbol::IDENT:
      // Variables are tested first, so they never get the suffix; one without a binding raises an
      // exception here.
      if (env.isIntVariable(node.text)) {
        os_ << env.getIntVarValue(node.text);
      } else if (env.isStringVariable(node.text)) {
        os_ << env.getStringVarValue(node.text);
      } else {
        os_ << node.text;
        if (suffix_enabled && !suffix.empty() && env.registry.lookUpFunction(node.text) == nullptr) os_ << suffix;
      }
      return result(node.kind);
    default: return stringBuilder::pre_order(node);
  }
}

stringBuilderWithColorResolution::result stringBuilderWithColorResolution::in_order(const colexpr_node& node) {
  if (node.kind != Symbol::COLORSET_DEFINITION) return stringBuilder::in_order(node);
  // With x bound to 3, the parts p and x come out as p_3.
  os_ << '_';
  return result(node.kind);
}

stringBuilderWithColorResolution::result stringBuilderWithColorResolution::post_order(const colexpr_node& node) {
  if (node.kind != Symbol::COLORSET_DEFINITION) return stringBuilder::post_order(node);
  suffix_enabled = true;
  return result(node.kind);
}

}  // namespace vesk::colexpr
