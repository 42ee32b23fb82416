/*
 * Fills the driver's choice lists that do not depend on the diagram type, which is why they are
 * plain functions and not templates in the header. In each list the flag true marks the default
 * choice.
 */
#include "analyser/process/ChoiceLists.h"

namespace kelvor::process {

void addUnfolderChoices(kelvor::options::OneOfOption<std::shared_ptr<kelvor::process::UnfolderGen>, true>& option) {
  option.add(std::make_shared<kelvor::process::IDD_based_unfolding>("IDD"), true);
  option.add(std::make_shared<kelvor::process::Gecode_based_unfolding>("Gecode"), false);
}

void addFunctionParserChoices(
    kelvor::options::OneOfOption<std::shared_ptr<kelvor::options::FunctionParserGen>, true>& option) {
  option.add(std::make_shared<kelvor::options::BisonParserGen>("Bison"), true);
}

void addFunctionBuilderChoices(
    kelvor::options::OneOfOption<std::shared_ptr<kelvor::options::FunctionBuilderGen>, true>& option) {
  option.add(std::make_shared<kelvor::options::SIMFunctionBuilderGen>("SIM"), true);
}

}  // namespace kelvor::process
