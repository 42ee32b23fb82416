// Process-wide state of the PRISM scanner and grammar; one file at a time.
// Every symbol carries the prism_ prefix so that the scanners and grammars of
// the other languages never share one with this.
#pragma once

#include <cstdio>
#include <string>

namespace vesk::andl {
class builder;
}

extern vesk::andl::builder* prism_builder;
extern FILE* prism_in;  // the scanner's input
extern int prism_LineNr;
extern int prism_column;
extern std::string prism_last_token;  // text of the token read last
extern std::string prism_file_name;

int prism_parse();
int prism_lex();
// Raises vesk::exc::ParseExc at the current position with the message.
[[noreturn]] void prism_error(const std::string& message);
// Moves the column over the text just matched.
void prism_count();

// A text that lives until the read ends (semantic values are plain pointers
// so that the parse stack can grow, and nothing leaks when a builder raises).
std::string* prism_new_text(const char* text);

// The scanner's side of prism_begin and prism_end.
void prism_scanner_begin(FILE* file);
void prism_scanner_end();

// Starts scanning the open file from its beginning with fresh state.
void prism_begin(FILE* file, const std::string& fileName);
// Releases the scanner buffers, the texts and the parse stack.
void prism_end();
