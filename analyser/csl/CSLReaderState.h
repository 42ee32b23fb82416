// The process-wide state that the generated CSL scanner and grammar share
// with their driver.
#pragma once

#include "analyser/csl/CSLFormula.h"
#include "common/formula/ILFormula.h"
#include "common/formula/reader/ReaderState.h"

int csl_il_parse();
int csl_il_lex();
// printf-style; records the message, then the line and token, as the parse's
// failure (a ParseExc).
void csl_il_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Back to normal text, then records a ParseExc with the message and the line.
void csl_il_lexerr(const char* msg);

namespace kelvor::csl_il_impl {

using Formula = kelvor::csl::CSLFormula<vesk::il::ILFormula>;

extern vesk::formula::ReaderState<Formula> reader;

// The scanner's and the grammar's functions for the entry points.
extern const vesk::formula::GeneratedReader generated;

}  // namespace kelvor::csl_il_impl
