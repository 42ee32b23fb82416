/*
 * Provides the hooks for a choice without sub-options: they write and register nothing and every
 * check passes, so a subclass overrides only what it needs.
 */
#include "analyser/options/ChoiceElement.h"

namespace kelvor::options {

ChoiceElement::ChoiceElement(const std::string& id) : id_(id) {}

ChoiceElement::~ChoiceElement() = default;

void ChoiceElement::explain(std::ostream&) const {}

void ChoiceElement::onRegister(OptionsRegistry&) {}

void ChoiceElement::onUnRegister(OptionsRegistry&) {}

bool ChoiceElement::onCheck(std::ostream&, std::vector<Option*>&, bool) { return true; }

}  // namespace kelvor::options
