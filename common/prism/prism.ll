%{
// Scanner of the PRISM subset. Characters that belong to no token are
// skipped silently; keywords the grammar does not use still come out as
// their own tokens, so they can never be names.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/exc/Exc.h"
#include "common/prism/prism_globals.h"
#include "common/prism/prism_grammar.hh"

// A read failure (a directory, an I/O error) is a failed read, not the end of
// the process; running out of memory for the buffers still is.
[[noreturn]] static void prism_fatal(const char* msg) {
  if (std::strstr(msg, "input in flex scanner failed") != nullptr) {
    throw vesk::exc::ParseExc(VESK_HERE, "PRISM: " + std::string(msg) + " while reading " + prism_file_name + "\n");
  }
  std::fprintf(stderr, "%s\n", msg);
  std::exit(2);
}
#define YY_FATAL_ERROR(msg) prism_fatal(msg)

#define PRISM_TOKEN(t)                         \
  do {                                         \
    prism_last_token = yytext;                 \
    prism_lval.text = prism_new_text(yytext);  \
    prism_count();                             \
    return (t);                                \
  } while (0)
%}

%option prefix="prism_"
%option noyywrap nounput noinput never-interactive nodefault

%x BLOCKCOMMENT

DIGIT [0-9]
EXP   [eE][+-]?{DIGIT}+
ID    [A-Za-z_][A-Za-z0-9_]*

%%

"/*"                     { prism_count(); BEGIN(BLOCKCOMMENT); }
<BLOCKCOMMENT>"*/"       { prism_count(); BEGIN(INITIAL); }
<BLOCKCOMMENT>\n         { prism_count(); ++prism_LineNr; }
<BLOCKCOMMENT>[^*\n]+    { prism_count(); }
<BLOCKCOMMENT>"*"        { prism_count(); }
"//"[^\n\r\f]*           { prism_count(); }
[ \t\v]+                 { prism_count(); }
[\n\r\f]                 { prism_count(); ++prism_LineNr; }

"A"                      { PRISM_TOKEN(KW_A); }
"bool"                   { PRISM_TOKEN(KW_BOOL); }
"clock"                  { PRISM_TOKEN(KW_CLOCK); }
"const"                  { PRISM_TOKEN(KW_CONST); }
"ctmc"                   { PRISM_TOKEN(KW_CTMC); }
"C"                      { PRISM_TOKEN(KW_C); }
"double"                 { PRISM_TOKEN(KW_DOUBLE); }
"dtmc"                   { PRISM_TOKEN(KW_DTMC); }
"E"                      { PRISM_TOKEN(KW_E); }
"endinit"                { PRISM_TOKEN(KW_ENDINIT); }
"endinvariant"           { PRISM_TOKEN(KW_ENDINVARIANT); }
"endmodule"              { PRISM_TOKEN(KW_ENDMODULE); }
"endrewards"             { PRISM_TOKEN(KW_ENDREWARDS); }
"endsystem"              { PRISM_TOKEN(KW_ENDSYSTEM); }
"false"                  { PRISM_TOKEN(KW_FALSE); }
"formula"                { PRISM_TOKEN(KW_FORMULA); }
"filter"                 { PRISM_TOKEN(KW_FILTER); }
"func"                   { PRISM_TOKEN(KW_FUNC); }
"F"                      { PRISM_TOKEN(KW_F); }
"global"                 { PRISM_TOKEN(KW_GLOBAL); }
"G"                      { PRISM_TOKEN(KW_G); }
"init"                   { PRISM_TOKEN(KW_INIT); }
"invariant"              { PRISM_TOKEN(KW_INVARIANT); }
"I"                      { PRISM_TOKEN(KW_I); }
"int"                    { PRISM_TOKEN(KW_INT); }
"label"                  { PRISM_TOKEN(KW_LABEL); }
"max"                    { PRISM_TOKEN(KW_MAX); }
"mdp"                    { PRISM_TOKEN(KW_MDP); }
"min"                    { PRISM_TOKEN(KW_MIN); }
"module"                 { PRISM_TOKEN(KW_MODULE); }
"X"                      { PRISM_TOKEN(KW_X); }
"nondeterministic"       { PRISM_TOKEN(KW_NONDETERMINISTIC); }
"Pmax"                   { PRISM_TOKEN(KW_PMAX); }
"Pmin"                   { PRISM_TOKEN(KW_PMIN); }
"P"                      { PRISM_TOKEN(KW_P); }
"probabilistic"          { PRISM_TOKEN(KW_PROBABILISTIC); }
"prob"                   { PRISM_TOKEN(KW_PROB); }
"pta"                    { PRISM_TOKEN(KW_PTA); }
"rate"                   { PRISM_TOKEN(KW_RATE); }
"rewards"                { PRISM_TOKEN(KW_REWARDS); }
"Rmax"|"Rmin"            { PRISM_TOKEN(KW_RMINMAX); }
"R"                      { PRISM_TOKEN(KW_R); }
"S"                      { PRISM_TOKEN(KW_S); }
"stochastic"             { PRISM_TOKEN(KW_STOCHASTIC); }
"system"                 { PRISM_TOKEN(KW_SYSTEM); }
"true"                   { PRISM_TOKEN(KW_TRUE); }
"U"                      { PRISM_TOKEN(KW_U); }
"W"                      { PRISM_TOKEN(KW_W); }

{DIGIT}+{EXP}?                 { PRISM_TOKEN(NUMBER); }
{DIGIT}*"."{DIGIT}+{EXP}?      { PRISM_TOKEN(NUMBER); }
{ID}                           { PRISM_TOKEN(IDENT); }

".."                     { PRISM_TOKEN(DOTDOT); }
"->"                     { PRISM_TOKEN(ARROW); }
"&&"                     { PRISM_TOKEN(ANDAND); }
"||"                     { PRISM_TOKEN(OROR); }
"<="                     { PRISM_TOKEN(LE); }
">="                     { PRISM_TOKEN(GE); }
"=="                     { PRISM_TOKEN(EQEQ); }
"!="                     { PRISM_TOKEN(NE); }
[;{},:=()\[\].&!~+*/%<>^|?@#'-]  { PRISM_TOKEN(yytext[0]); }

<INITIAL><<EOF>>         { prism_last_token.clear(); return 0; }
<BLOCKCOMMENT><<EOF>>    { prism_last_token.clear(); prism_error("unterminated comment"); }
.                        { prism_count(); }

%%

void prism_count() {
  for (int i = 0; i < yyleng; ++i) {
    if (yytext[i] == '\n') {
      prism_column = 0;
    } else {
      ++prism_column;
    }
  }
}

void prism_scanner_begin(FILE* file) {
  prism_lex_destroy();  // nothing buffered from an earlier file
  prism_in = file;
  BEGIN(INITIAL);
}

void prism_scanner_end() { prism_lex_destroy(); }
