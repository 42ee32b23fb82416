// State shared by the colour-expression scanner, its grammar and the parser
// object. Process-wide: one text is parsed at a time.
#pragma once

#include <cstddef>
#include <exception>
#include <string>

namespace vesk::colexpr {

class builder;

namespace parse_detail {

// The builder of the running parse, which the grammar actions drive.
extern builder* currentBuilder;
// The text of the last token the scanner delivered; empty at the end.
extern std::string currentToken;

// Keeps a token's text for the rest of the parse; semantic values point
// into it, so an abandoned parse leaks nothing.
const char* keepText(const char* text, std::size_t length);
// Records the parse's failure (the first one counts); no exception crosses
// the generated code.
void fail(std::exception_ptr error);
// Ctrl-C or the run-time limit, polled between tokens: true when hit, and
// the hit is recorded as the parse's failure.
bool interrupted();
// An integer literal's value; a parse error naming it outside the int range.
int integerLiteral(const char* text);

}  // namespace parse_detail

}  // namespace vesk::colexpr

// The grammar's error report: records the syntax error at the current token.
void colexpr_error(const char* message);
