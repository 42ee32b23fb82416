// Process-wide state of the coloured-ANDL scanner and grammar; one file at a
// time. Everything carries the candl_ prefix so that the other generated
// scanners and grammars linked into the program (ANDL, the function and the
// colour-expression languages, the latter parsed in the middle of a reading)
// never share a symbol with this one.
#pragma once

#include <cstdio>
#include <exception>
#include <string>

namespace vesk::andl {
class builder;
}

namespace vesk::candl {

// A token, or the joined tokens of an expression: first and last are the
// texts of its first and last token, spaced tells whether white space or a
// comment stood in the file before the first.
struct Text {
  std::string text;
  std::string first;
  std::string last;
  bool spaced = false;
};

}  // namespace vesk::candl

extern vesk::andl::builder* candl_builder;
extern FILE* candl_in;  // the scanner's input
extern int candl_LineNr;
// Set to 0 once, at program start: a reading does not reset it.
extern int candl_column;
// The kinds below are not reset by a reading either: one coloured net is
// read per run.
extern int candl_net_type;            // 8 to 15, set at the kind keyword
extern int candl_place_type;          // 0 unset, 1 discrete, 2 continuous
extern int candl_trans_type;          // 0 unset, else a transition kind code
extern int candl_observer_type;       // 2 unset, 0 place, 1 transition
extern int candl_coarse_type;         // 2 unset, 0 place, 1 transition
extern std::string candl_last_token;  // text of the token read last
extern std::string candl_file_name;
// White space or a comment was skipped since the last token.
extern bool candl_spaced;

int candl_parse();
// The next token. Failures of the scanner (a read error, a NUL byte, Ctrl-C)
// are recorded and end the parse; none crosses the generated grammar.
int candl_lex();
// Records the parse error at the current position; the argument is ignored.
void candl_error(const char* ignored);
// Moves the column over the text just matched.
void candl_count();

// A token's text that lives until the reading ends (semantic values are
// plain pointers, so that the parse stack can grow and nothing leaks when
// the parse is abandoned).
vesk::candl::Text* candl_new_text(const char* text, bool spaced);

// Keeps the first failure of the reading, raised once the grammar returned.
void candl_fail(std::exception_ptr error);
void candl_raise_failure();

// The scanner's side of candl_begin and candl_end.
void candl_scanner_begin(FILE* file);
void candl_scanner_end();

// Starts scanning the open file from its beginning.
void candl_begin(FILE* file, const std::string& fileName);
// Releases the scanner buffer, the texts and the parts of the entry read.
void candl_end();
