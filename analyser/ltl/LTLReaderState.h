// The process-wide state that the generated LTL scanner and grammar share
// with their driver.
#pragma once

#include "analyser/ltl/LTLFormula.h"
#include "common/formula/ILFormula.h"
#include "common/formula/reader/ReaderState.h"

int ltl_il_parse();
int ltl_il_lex();
// printf-style; records the message, then the line and token, as the parse's
// failure (a ParseExc).
void ltl_il_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Back to normal text, then records a ParseExc with the message and the line.
void ltl_il_lexerr(const char* msg);

namespace kelvor::ltl_il_impl {

using Formula = kelvor::ltl::LTLFormula<vesk::il::ILFormula>;

extern vesk::formula::ReaderState<Formula> reader;

// The scanner's and the grammar's functions for the entry points.
extern const vesk::formula::GeneratedReader generated;

}  // namespace kelvor::ltl_il_impl
