/*
 * Defines the line counter and reader state, one per process.
 */
#include "analyser/csl/CSLReaderState.h"

int csl_il_LineNr = 1;

namespace kelvor::csl_il_impl {

vesk::formula::ReaderState<Formula> reader;

}  // namespace kelvor::csl_il_impl
