// State of the boolean state-formula reader, shared by its scanner, its
// grammar and its entry points.
#pragma once

#include "common/formula/BLFormula.h"
#include "common/formula/reader/ReaderState.h"

namespace vesk::bl_parse_impl {

extern vesk::formula::ReaderState<vesk::bl::BLFormula> reader;

// The scanner's and the grammar's functions for the entry points.
extern const vesk::formula::GeneratedReader generated;

}  // namespace vesk::bl_parse_impl

int bl_lex();
int bl_parse();
// The grammar's error report; message is plain text, not a format.
void bl_error(const char* message);
// The scanner's error report, printf style; records a ParseExc.
void bl_lexerr(const char* format, ...) __attribute__((format(printf, 1, 2)));
