/*
 * Builds the message from the token number and keeps the token, which the checker prints when it
 * reports a formula as not computable.
 */
#include "analyser/ctl/checker/UnsupportedFormulaExc.h"

namespace kelvor::ctl {

UnsupportedFormulaExc::UnsupportedFormulaExc(const FileLine& where, int token)
    : vesk::exc::Exc(where, "formula kind " + std::to_string(token) + " cannot be checked"), token_(token) {}

std::string UnsupportedFormulaExc::getExcName() const { return "Unsupported formula"; }

}  // namespace kelvor::ctl
