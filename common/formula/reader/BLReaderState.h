// State of the boolean state-formula reader, shared by its scanner, its
// grammar and its entry points. Process-wide: one parse at a time.
#pragma once

#include <string>

#include "common/formula/BLFormula.h"
#include "common/formula/reader/ParseArena.h"

extern int bl_LineNr;

namespace vesk::bl_parse_impl {

// Text of the token read last; empty at the end of the input.
extern std::string currentToken;
// Content of the quoted string being scanned.
extern std::string strBuf;
extern vesk::formula::ParseArena<std::string> texts;
extern vesk::formula::ParseArena<vesk::bl::BLFormula> formulas;
extern vesk::formula::ParseFailure failure;
// The file being read; empty for a text given as string.
extern std::string inputName;
// The formula the start production made, inside the arena.
extern vesk::bl::BLFormula* parsedFormula;

const char* keepText(const std::string& text);

// A scan buffer over a copy of text, made the scanner's input.
void prepareStringParse(const char* text);
// Releases the buffer of prepareStringParse, if any.
void finishStringParse();
// Returns the scanner to its initial state and frees its buffers.
void resetScanner();

}  // namespace vesk::bl_parse_impl

int bl_lex();
int bl_parse();
// The grammar's error report; message is plain text, not a format.
void bl_error(const char* message);
// The scanner's error report, printf style; records a ParseExc.
void bl_lexerr(const char* format, ...) __attribute__((format(printf, 1, 2)));
