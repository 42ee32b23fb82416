/*
 * Holds the one definition of the reader object that LTLParser works on.
 */
#include "analyser/ltl/LTLReaderState.h"

int ltl_il_LineNr = 1;

namespace kelvor::ltl_il_impl {

vesk::formula::ReaderState<Formula> reader;

}  // namespace kelvor::ltl_il_impl
