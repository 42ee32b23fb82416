// The process-wide state that the generated CSL scanner and grammar share
// with their driver.
#pragma once

#include <cstdio>
#include <list>
#include <string>

#include "analyser/csl/CSLFormula.h"
#include "common/formula/ILFormula.h"

namespace vesk::functions {
class FunctionParser;
}

extern int csl_il_LineNr;
int csl_il_parse();
int csl_il_lex();
// printf-style; reports the message, then the line and token, and ends the run.
[[noreturn]] void csl_il_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Back to normal text, then a ParseExc with the message and the line.
[[noreturn]] void csl_il_lexerr(const char* msg);

namespace kelvor::csl_il_impl {

using Formula = kelvor::csl::CSLFormula<vesk::il::ILFormula>;

extern std::list<Formula>* parsedFormulas;
extern vesk::functions::FunctionParser* externParser;
// Text of the current token; empty at the end of the input.
extern std::string lastToken;

// Keeps a token's or expression's text for the grammar until the parse ends.
std::string* keepText(const std::string& text);

// Fresh grammar state (line counter, pending values) for a new parse.
void beginParse();
// Scanner over an open file, from its start in normal text.
void beginFile(FILE* file);
void endFile();
void prepareStringParse(const char* text);
// Releases the string buffer; a second call does nothing.
void finishStringParse();

}  // namespace kelvor::csl_il_impl
