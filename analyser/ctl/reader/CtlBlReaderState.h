// State of the CTL reader over boolean atoms, shared by its scanner, its
// grammar and its entry points. Process-wide: one parse at a time.
#pragma once

#include <list>
#include <string>

#include "analyser/ctl/CTLFormula.h"
#include "common/formula/BLFormula.h"
#include "common/formula/reader/ParseArena.h"

extern int ctl_bl_LineNr;

namespace kelvor::ctl_bl_impl {

using Formula = kelvor::ctl::CTLFormula<vesk::bl::BLFormula>;

// Text of the token read last; empty at the end of the input.
extern std::string currentToken;
// Content of the quoted string being scanned.
extern std::string strBuf;
extern vesk::formula::ParseArena<std::string> texts;
extern vesk::formula::ParseArena<Formula> formulas;
extern vesk::formula::ParseArena<vesk::bl::BLFormula> atoms;
extern vesk::formula::ParseFailure failure;
// The file being read; empty for a text given as string.
extern std::string inputName;
// The list that receives the formulas of the current parse.
extern std::list<Formula>* parsedFormulas;

const char* keepText(const std::string& text);

// A scan buffer over a copy of text, made the scanner's input.
void prepareStringParse(const char* text);
// Releases the buffer of prepareStringParse, if any.
void finishStringParse();
// Returns the scanner to its initial state and frees its buffers.
void resetScanner();

}  // namespace kelvor::ctl_bl_impl

int ctl_bl_lex();
int ctl_bl_parse();
// The grammar's error report; message is plain text, not a format.
void ctl_bl_error(const char* message);
// The scanner's error report, printf style; records a ParseExc.
void ctl_bl_lexerr(const char* format, ...) __attribute__((format(printf, 1, 2)));
