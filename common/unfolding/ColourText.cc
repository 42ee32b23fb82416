/*
 * Flattens a colour expression once into a list of items and then writes its texts from them for
 * each binding. Constants, enumeration elements and literals become fixed text while reading;
 * variables are looked up again at every write. The tuple (1,"a") gives the suffix _1_a and the
 * text (1,"a"), since brackets, commas and quotes go into the text form only.
 */
#include "common/unfolding/ColourText.h"

#include <exception>

#include "common/colexpr/NamedValue.h"
#include "common/functions/Function.h"

namespace vesk::unfolding {

namespace {

using colexpr::Symbol;

}  // namespace

std::optional<colour_text> colour_text::of(const colexpr::colexpr_node& colour, const colexpr::environment& env) {
  colour_text t;
  // Kept for fits(): the setting decides whether a constant is stored as its value or falls
  // through to the later name tests.
  t.resolveConstants_ = env.resolveConstants;
  if (!t.read(colour, env)) return std::nullopt;
  return t;
}

// Appends items depth first. A false result can leave some items behind, so the caller has to
// discard the object, as of() does.
bool colour_text::read(const colexpr::colexpr_node& node, const colexpr::environment& env) {
  auto fixed = [this](std::string text, std::string linear) {
    items_.push_back(Item{Item::Fixed, std::move(text), std::move(linear), nullptr});
    return true;
  };
  switch (node.kind) {
    case Symbol::TUPLE:
      if (node.children.empty()) return false;
      items_.push_back(Item{Item::Open, {}, {}, nullptr});
      for (std::size_t i = 0; i < node.children.size(); ++i) {
        if (i > 0) items_.push_back(Item{Item::Comma, {}, {}, nullptr});
        if (!read(node.children[i], env)) return false;
      }
      items_.push_back(Item{Item::Close, {}, {}, nullptr});
      return true;
    case Symbol::ALL:
    case Symbol::AUTO:
      // The value inside stands for the colour.
      return node.children.size() == 1 && read(node.children.front(), env);
    case Symbol::INTEGER: {
      const int* value = boost::get<int>(&node.value);
      if (value == nullptr) return false;
      // Digits are kept as written in the expression when the node has them; only a node without
      // text is formatted from its value.
      const std::string text = node.text.empty() ? std::to_string(*value) : node.text;
      return fixed(text, "_" + text);
    }
    case Symbol::STRING: {
      const std::string* value = boost::get<std::string>(&node.value);
      if (value == nullptr) return false;
      return fixed("\"" + *value + "\"", "_" + *value);
    }
    case Symbol::DOT_COLOR: return fixed("dot", "_dot");
    case Symbol::TRUE: return fixed("true", "_true");
    case Symbol::FALSE: return fixed("false", "_false");
    case Symbol::IDENT: {
      // Functions are looked up before variables. An enumeration element keeps its name under
      // either setting, while a resolved constant of value 3 becomes 3 and _3.
      if (const functions::Function* f = colexpr::namedFunction(env, node.text)) {
        const bool element = f->getType() == functions::Symbol::ENUM;
        if (env.resolveConstants || element) {
          if (element && !node.text.empty()) return fixed(node.text, "_" + node.text);
          // A value that cannot be computed raises where it is needed.
          try {
            const std::string text = std::to_string(colexpr::namedValue(*f));
            return fixed(text, "_" + text);
          } catch (const std::exception&) {
            return false;
          }
        }
      }
      if (env.isIntVariable(node.text)) {
        // Holds the address of the environment's colour set, not a copy, so that set must stay in
        // place as long as write() is used.
        items_.push_back(Item{Item::IntVariable, node.text, {}, &env.getIntVarColorset(node.text)});
        return true;
      }
      if (env.isStringVariable(node.text)) {
        items_.push_back(Item{Item::StringVariable, node.text, {}, nullptr});
        return true;
      }
      return fixed(node.text, "_" + node.text);
    }
    // One node of another kind, even deep inside a tuple, makes the whole colour unfit.
    default: return false;
  }
}

// Both strings are appended to, never cleared. If a variable without a value raises, the output of
// the items before it stays in them.
void colour_text::write(const colexpr::environment& env, std::string& suffix, std::string* text) const {
  for (const Item& item : items_) {
    switch (item.kind) {
      case Item::Open:
        if (text != nullptr) *text += '(';
        break;
      case Item::Comma:
        if (text != nullptr) *text += ',';
        break;
      case Item::Close:
        if (text != nullptr) *text += ')';
        break;
      case Item::Fixed:
        suffix += item.linear;
        if (text != nullptr) *text += item.text;
        break;
      case Item::IntVariable: {
        const int v = env.getIntVarValue(item.text);
        const std::string& name = (*item.set)[v];
        // An element with an empty name is written as its number, so value 4 gives the suffix _4.
        const std::string value = name.empty() ? std::to_string(v) : name;
        suffix += '_';
        suffix += value;
        if (text != nullptr) *text += value;
        break;
      }
      case Item::StringVariable: {
        const std::string& value = env.getStringVarValue(item.text);
        suffix += '_';
        suffix += value;
        if (text != nullptr) {
          *text += '"';
          *text += value;
          *text += '"';
        }
        break;
      }
    }
  }
}

}  // namespace vesk::unfolding
