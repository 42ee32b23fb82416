%{
// Scanner of ANDL. Characters that belong to no token are skipped silently.
#include <string>

#include "common/andl/format/andl_globals.h"
#include "common/andl/format/andl_grammar.hh"
#include "common/exc/Exc.h"

// A read failure (a directory, an I/O error) must not end the process.
[[noreturn]] static void andl_fatal(const char* msg) {
  throw vesk::exc::ParseExc(VESK_HERE, "ANDL: " + std::string(msg) + " while reading " + andl_file_name + "\n");
}
#define YY_FATAL_ERROR(msg) andl_fatal(msg)

// No text holds a NUL byte: reading on past one could go on for ever (a
// device that yields nothing else) without a token.
[[noreturn]] static void andl_nul() {
  throw vesk::exc::ParseExc(VESK_HERE, "ANDL: NUL byte on the line " + std::to_string(andl_LineNr) + " column " +
                                           std::to_string(andl_column) + " near \"" + andl_last_token +
                                           "\" while reading " + andl_file_name + "\n");
}

#define ANDL_TOKEN(t)                        \
  do {                                       \
    andl_last_token = yytext;                \
    andl_lval.text = andl_new_text(yytext);  \
    andl_count();                            \
    andl_note_token(t);                      \
    return (t);                              \
  } while (0)
%}

%option prefix="andl_"
%option noyywrap nounput noinput never-interactive nodefault

%x BLOCKCOMMENT

DIGIT [0-9]
EXP   [eE][+-]?{DIGIT}+
ID    [A-Za-z_][A-Za-z0-9_]*

%%

"/*"                     { BEGIN(BLOCKCOMMENT); }
<BLOCKCOMMENT>"*/"       { BEGIN(INITIAL); }
<BLOCKCOMMENT>\n         { ++andl_LineNr; }
<BLOCKCOMMENT>[^*\n\0]+  { }
<BLOCKCOMMENT>\0         { andl_nul(); }
<BLOCKCOMMENT>"*"        { }
"//"[^\n\r\f\0]*         { andl_count(); }
[ \t\v]+                 { andl_count(); }
\n                       { andl_count(); ++andl_LineNr; }
[\r\f]                   { andl_count(); ++andl_LineNr; }

"pn"                     { ANDL_TOKEN(PN); }
"xpn"                    { ANDL_TOKEN(XPN); }
"spn"                    { ANDL_TOKEN(SPN); }
"gspn"                   { ANDL_TOKEN(GSPN); }
"xspn"                   { ANDL_TOKEN(XSPN); }
"cpn"                    { ANDL_TOKEN(CPN); }
"hpn"                    { ANDL_TOKEN(HPN); }
"tpn"                    { ANDL_TOKEN(TPN); }
"functions"              { ANDL_TOKEN(FUNCTIONS); }
"constants"              { ANDL_TOKEN(CONSTANTS); }
"valuesets"              { ANDL_TOKEN(VALUESETS); }
"group"                  { ANDL_TOKEN(GROUP); }
"places"                 { ANDL_TOKEN(PLACES); }
"observers"              { ANDL_TOKEN(OBSERVERS); }
"transitions"            { ANDL_TOKEN(TRANSITIONS); }
"coarse"                 { ANDL_TOKEN(COARSE); }
"stochastic"             { ANDL_TOKEN(STOCHASTIC); }
"immediate"              { ANDL_TOKEN(IMMEDIATE); }
"scheduled"              { ANDL_TOKEN(SCHEDULED); }
"deterministic"          { ANDL_TOKEN(DETERMINISTIC); }
"continuous"             { ANDL_TOKEN(CONTINUOUS); }
"discrete"               { ANDL_TOKEN(DISCRETE); }
"place"                  { ANDL_TOKEN(PLACE); }
"transition"             { ANDL_TOKEN(TRANSITION); }
"fix"                    { ANDL_TOKEN(FIX); }
"rev"                    { ANDL_TOKEN(REV); }
"int"                    { ANDL_TOKEN(INT); }
"double"                 { ANDL_TOKEN(DOUBLE); }

{DIGIT}+                       { ANDL_TOKEN(NUMBER); }
{DIGIT}+{EXP}                  { ANDL_TOKEN(NUMBER); }
{DIGIT}*"."{DIGIT}+{EXP}?      { ANDL_TOKEN(NUMBER); }
{DIGIT}+"."{EXP}?              { ANDL_TOKEN(NUMBER); }
{ID}                           { ANDL_TOKEN(IDENT); }

"->"                     { ANDL_TOKEN(ARROW); }
"&&"                     { ANDL_TOKEN(ANDAND); }
"||"                     { ANDL_TOKEN(OROR); }
"<="                     { ANDL_TOKEN(LE); }
">="                     { ANDL_TOKEN(GE); }
"=="                     { ANDL_TOKEN(EQEQ); }
"!="                     { ANDL_TOKEN(NE); }
[;{},:=()\[\].&!~+*/%<>^|?@#-]  { ANDL_TOKEN(yytext[0]); }

\0                       { andl_nul(); }
<INITIAL><<EOF>>         { andl_last_token.clear(); return 0; }
<BLOCKCOMMENT><<EOF>>    { andl_last_token.clear(); return 0; }
.                        { }

%%

void andl_count() {
  for (int i = 0; i < yyleng; ++i) {
    const char c = yytext[i];
    if (c == '\n') {
      andl_column = 0;
    } else if (c == '\t') {
      andl_column += 8 - andl_column % 8;
    } else {
      ++andl_column;
    }
  }
}

void andl_scanner_begin(FILE* file) {
  andl_lex_destroy();  // nothing buffered from an earlier file
  andl_in = file;
  BEGIN(INITIAL);
}

void andl_scanner_end() { andl_lex_destroy(); }
