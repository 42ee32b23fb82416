// Process-wide state of the ANDL scanner and grammar; one file at a time.
// Everything carries the andl_ prefix so that other generated scanners and
// grammars (the function language, parsed in the middle of an ANDL parse by
// some builders) never share a symbol with this one.
#pragma once

#include <cstdio>
#include <string>

namespace vesk::andl {
class builder;
}

extern vesk::andl::builder* andl_builder;
extern FILE* andl_in;  // the scanner's input
extern int andl_LineNr;
extern int andl_column;
extern int andl_net_type;            // kind code, set at the kind keyword
extern int andl_place_type;          // 0 unset, 1 discrete, 2 continuous
extern int andl_trans_type;          // 0 unset, else a transition kind code
extern int andl_observer_type;       // 2 unset, 0 place, 1 transition
extern int andl_coarse_type;         // 2 unset, 0 place, 1 transition
extern std::string andl_last_token;  // text of the token read last
extern std::string andl_file_name;

int andl_parse();
int andl_lex();
// Raises the parse error at the current position; any argument is ignored.
[[noreturn]] void andl_error(const char* ignored = nullptr);
// Moves the column over the text just matched.
void andl_count();
// Notes the token just matched, while the tokens of an entry's expression are
// noted: a ";" missing at its end lets the next entry run into it.
void andl_note_token(int code);

// A text that lives until the parse ends (semantic values are plain pointers
// so that the parse stack can grow, and nothing leaks when a builder raises).
std::string* andl_new_text(const char* text);

// The scanner's side of andl_begin and andl_end.
void andl_scanner_begin(FILE* file);
void andl_scanner_end();

// Starts scanning the open file from its beginning with fresh state.
void andl_begin(FILE* file, const std::string& fileName);
// Releases the scanner buffers, the texts and the parse stack.
void andl_end();
