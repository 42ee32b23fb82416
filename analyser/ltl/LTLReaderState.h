// The process-wide state that the generated LTL scanner and grammar share
// with their driver.
#pragma once

#include <cstdio>
#include <list>
#include <string>

#include "analyser/ltl/LTLFormula.h"
#include "common/formula/ILFormula.h"

namespace vesk::functions {
class FunctionParser;
}

extern int ltl_il_LineNr;
int ltl_il_parse();
int ltl_il_lex();
// printf-style; reports the message, then the line and token, and ends the run.
[[noreturn]] void ltl_il_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Back to normal text, then a ParseExc with the message and the line.
[[noreturn]] void ltl_il_lexerr(const char* msg);

namespace kelvor::ltl_il_impl {

using Formula = kelvor::ltl::LTLFormula<vesk::il::ILFormula>;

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

}  // namespace kelvor::ltl_il_impl
