// State of the interval state-formula reader, shared by its scanner, its
// grammar and its entry points.
#pragma once

#include "common/formula/ILFormula.h"
#include "common/formula/reader/ReaderState.h"

extern int il_LineNr;

namespace vesk::il_parse_impl {

extern vesk::formula::ReaderState<vesk::il::ILFormula> reader;

void prepareStringParse(const char* text);
// Releases the buffer of prepareStringParse, if any.
void finishStringParse();
void resetScanner();

}  // namespace vesk::il_parse_impl

int il_lex();
int il_parse();
// The grammar's error report; message is plain text, not a format.
void il_error(const char* message);
// The scanner's error report, printf style; records a ParseExc.
void il_lexerr(const char* format, ...) __attribute__((format(printf, 1, 2)));
