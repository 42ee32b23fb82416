%{
// Scanner of coloured ANDL. Of two rules matching equally long texts the
// earlier wins, so keywords come before identifiers. Characters that start
// no token are skipped silently and do not move the column.
#include <exception>
#include <string>

#include "common/candl/candl_globals.h"
#include "common/candl/candl_grammar.hh"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"

// A read failure (a directory, an I/O error) must not end the process.
[[noreturn]] static void candl_fatal(const char* msg) {
  throw vesk::exc::ParseExc(VESK_HERE, "CANDL: " + std::string(msg) + " while reading " + candl_file_name + "\n");
}
#define YY_FATAL_ERROR(msg) candl_fatal(msg)

// No text holds a NUL byte: skipping on past one could go on for ever (a
// device that yields nothing else) without a token.
[[noreturn]] static void candl_nul() {
  throw vesk::exc::ParseExc(VESK_HERE, "CANDL: NUL byte on the line " + std::to_string(candl_LineNr) + " column " +
                                           std::to_string(candl_column) + " near \"" + candl_last_token +
                                           "\" while reading " + candl_file_name + "\n");
}

// Ctrl-C ends a long reading between two matches.
#define YY_USER_ACTION VESK_POLL_INTERRUPT();

// The generated function; candl_lex keeps its exceptions out of the grammar.
#define YY_DECL static int candl_scan()

static int candl_token(int code) {
  candl_last_token = yytext;
  candl_lval.text = candl_new_text(yytext, candl_spaced);
  candl_spaced = false;
  return code;
}

#define CANDL_TOKEN(t)     \
  do {                     \
    candl_count();         \
    return candl_token(t); \
  } while (0)
%}

%option prefix="candl_"
%option noyywrap nounput noinput never-interactive nodefault 8bit

%x COMMENT

DIGIT [0-9]
EXP   [eE][+-]?{DIGIT}+

%%

"/*"                     { candl_spaced = true; BEGIN(COMMENT); }
"//"[^\n\r\f\0]*         { candl_count(); candl_spaced = true; }

"colpn"                  { CANDL_TOKEN(KW_COLPN); }
"colxpn"                 { CANDL_TOKEN(KW_COLXPN); }
"colspn"                 { CANDL_TOKEN(KW_COLSPN); }
"colgspn"                { CANDL_TOKEN(KW_COLGSPN); }
"colxspn"                { CANDL_TOKEN(KW_COLXSPN); }
"colcpn"                 { CANDL_TOKEN(KW_COLCPN); }
"colhpn"                 { CANDL_TOKEN(KW_COLHPN); }
"coltpn"                 { CANDL_TOKEN(KW_COLTPN); }
"int"                    { CANDL_TOKEN(KW_INT); }
"double"                 { CANDL_TOKEN(KW_DOUBLE); }
"string"                 { CANDL_TOKEN(KW_STRING); }
"enum"                   { CANDL_TOKEN(KW_ENUM); }
"functions"              { CANDL_TOKEN(KW_FUNCTIONS); }
"constants"              { CANDL_TOKEN(KW_CONSTANTS); }
"group"                  { CANDL_TOKEN(KW_GROUP); }
"variables"              { CANDL_TOKEN(KW_VARIABLES); }
"valuesets"              { CANDL_TOKEN(KW_VALUESETS); }
"colorsets"              { CANDL_TOKEN(KW_COLORSETS); }
"colorfunctions"         { CANDL_TOKEN(KW_COLORFUNCTIONS); }
"places"                 { CANDL_TOKEN(KW_PLACES); }
"observers"              { CANDL_TOKEN(KW_OBSERVERS); }
"transitions"            { CANDL_TOKEN(KW_TRANSITIONS); }
"stochastic"             { CANDL_TOKEN(KW_STOCHASTIC); }
"deterministic"          { CANDL_TOKEN(KW_DETERMINISTIC); }
"immediate"              { CANDL_TOKEN(KW_IMMEDIATE); }
"scheduled"              { CANDL_TOKEN(KW_SCHEDULED); }
"continuous"             { CANDL_TOKEN(KW_CONTINUOUS); }
"discrete"               { CANDL_TOKEN(KW_DISCRETE); }
"coarse"                 { CANDL_TOKEN(KW_COARSE); }
"place"                  { CANDL_TOKEN(KW_PLACE); }
"transition"             { CANDL_TOKEN(KW_TRANSITION); }
"acyclic"                { CANDL_TOKEN(KW_ACYCLIC); }
"fix"                    { CANDL_TOKEN(KW_FIX); }
"rev"                    { CANDL_TOKEN(KW_REV); }

[A-Za-z_][A-Za-z0-9_]*   { CANDL_TOKEN(TOK_IDENTIFIER); }

{DIGIT}+                     { CANDL_TOKEN(TOK_NUMBER); }
{DIGIT}+{EXP}                { CANDL_TOKEN(TOK_NUMBER); }
{DIGIT}*"."{DIGIT}+{EXP}?    { CANDL_TOKEN(TOK_NUMBER); }
{DIGIT}+"."{EXP}?            { CANDL_TOKEN(TOK_NUMBER); }

\"[A-Za-z0-9_()\[\]:-]+\"    { CANDL_TOKEN(TOK_STRING); }

"<="                     { CANDL_TOKEN(OP_LEQ); }
">="                     { CANDL_TOKEN(OP_GEQ); }
"=="                     { CANDL_TOKEN(OP_EQ); }
"!="                     { CANDL_TOKEN(OP_NEQ); }
"->"                     { CANDL_TOKEN(OP_ARROW); }
"&&"                     { CANDL_TOKEN(OP_AND); }
"||"                     { CANDL_TOKEN(OP_OR); }

[;{},:=()\[\].&!~+*/%<>^|?@#`-]  { CANDL_TOKEN(yytext[0]); }

[ \t\v]+                 { candl_count(); candl_spaced = true; }
[\n\r\f]                 { candl_count(); ++candl_LineNr; candl_spaced = true; }

\0                       { candl_nul(); }
.                        { }
<INITIAL><<EOF>>         { candl_last_token.clear(); return 0; }

<COMMENT>[^*\n\0]+       { }
<COMMENT>"*"+[^*/\n\0]*  { }
<COMMENT>\n              { ++candl_LineNr; }
<COMMENT>"*"+"/"         { BEGIN(INITIAL); }
<COMMENT>\0              { candl_nul(); }
<COMMENT><<EOF>>         { candl_last_token.clear(); return 0; }

%%

int candl_lex() {
  try {
    return candl_scan();
  } catch (...) {
    candl_fail(std::current_exception());
    return CANDL_error;  // ends the parse without a report of its own
  }
}

void candl_count() {
  for (int i = 0; i < yyleng; ++i) {
    const char c = yytext[i];
    if (c == '\n') {
      candl_column = 0;
    } else if (c == '\t') {
      candl_column += 8 - candl_column % 8;
    } else {
      ++candl_column;
    }
  }
}

void candl_scanner_begin(FILE* file) {
  // The file of an earlier reading is closed: nothing of its buffer is kept.
  candl_lex_destroy();
  candl_in = file;
  BEGIN(INITIAL);
}

void candl_scanner_end() { candl_lex_destroy(); }
