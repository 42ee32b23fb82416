// State of the interval state-formula reader, shared by its scanner, its
// grammar and its entry points.
#pragma once

#include "common/formula/ILFormula.h"
#include "common/formula/reader/ReaderState.h"

namespace vesk::il_parse_impl {

extern vesk::formula::ReaderState<vesk::il::ILFormula> reader;

// The scanner's and the grammar's functions for the entry points.
extern const vesk::formula::GeneratedReader generated;

}  // namespace vesk::il_parse_impl

int il_lex();
int il_parse();
// The grammar's error report; message is plain text, not a format.
void il_error(const char* message);
// The scanner's error report, printf style; records a ParseExc.
void il_lexerr(const char* format, ...) __attribute__((format(printf, 1, 2)));
