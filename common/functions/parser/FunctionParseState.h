// State shared by the function scanner, the grammar and the parser object.
#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <string>

namespace vesk::functions {

class AbstractFunctionBuilder;

// The text being parsed, for error messages.
extern std::string function;
// Characters of the tokens read so far (blanks, line ends and comments do
// not count).
extern int function_CharNr;
extern int function_LineNr;
// The builder of the most recent parse, which the grammar actions drive.
extern AbstractFunctionBuilder* externBuilder_;

namespace parse_detail {

// Texts of the current parse's tokens; semantic values point into it, so
// nothing leaks when a parse is abandoned.
extern std::deque<std::string> tokenTexts;
// The first failure of the current parse, raised once the generated code
// has returned (no exception crosses the generated code).
extern std::exception_ptr pendingError;

const char* keepText(const char* text, size_t length);
void fail(std::exception_ptr error);

}  // namespace parse_detail

// Makes a scan buffer over a copy of text the scanner's input, from the
// initial state.
void prepareStringParse(const char* text, size_t length);
void prepareStringParse(const char* text);
// Releases the scan buffer, if any.
void finishStringParse();

}  // namespace vesk::functions

// The grammar's error report: records a ParseException with the whole text
// and the position.
void function_error(const char* message, ...);
// The scanner's error report: the formatted text and the position.
void function_lexerr(const char* format, ...) __attribute__((format(printf, 1, 2)));
