%{
// Scanner of APNN. Of two rules matching equally long texts the earlier wins.
#include <cstdarg>
#include <string>

#include "analyser/net/apnn_parser/apnn_globals.h"
#include "common/exc/Messages.h"
#include "analyser/net/apnn_parser/apnn_grammar.hh"
#include "common/exc/Exc.h"

// A read failure (a directory, an I/O error) is an error of the file being
// read, not the end of the process.
[[noreturn]] static void apnn_fatal(const char* msg) { throw vesk::exc::Exc(VESK_HERE, std::string("APNN: ") + msg); }
#define YY_FATAL_ERROR(msg) apnn_fatal(msg)

#define APNN_TOKEN(t)          \
  do {                         \
    apnn_last_token = yytext;  \
    return (t);                \
  } while (0)

#define APNN_TEXT(t)                                           \
  do {                                                         \
    apnn_last_token = yytext;                                  \
    apnn_lval.tok = kelvor::net::apnn::newToken(yytext);       \
    return (t);                                                \
  } while (0)
%}

%option prefix="apnn_"
%option noyywrap nounput noinput never-interactive nodefault 8bit

%x COMMENT

CH       [&()*+,\-./0-9<=>A-Za-z^_]
CHSTART  [&()*+,\-./0-9<=>^]
ID       [A-Za-z_][A-Za-z0-9_]*

%%

"integer"                  { APNN_TOKEN(INTEGER); }
"double"                   { APNN_TOKEN(DOUBLE); }
"\\const"                  { APNN_TOKEN(CONST); }
"\\param"                  { APNN_TOKEN(CONST); }
"\\value"                  { APNN_TOKEN(VALUE); }
"\\beginnet"               { APNN_TOKEN(BEGINNET); }
"\\endnet"                 { APNN_TOKEN(ENDNET); }
"\\mass"                   { APNN_TOKEN(MASS); }
"\\place"                  { APNN_TOKEN(PLACE); }
"\\transition"             { APNN_TOKEN(TRANSITION); }
"\\arc"                    { APNN_TOKEN(ARC); }
"\\name"                   { APNN_TOKEN(NAME); }
"\\init"                   { APNN_TOKEN(INIT); }
"\\from"                   { APNN_TOKEN(FROM); }
"\\to"                     { APNN_TOKEN(TO); }
"\\capacity"               { APNN_TOKEN(CAPACITY); }
"\\weight"                 { APNN_TOKEN(WEIGHT); }
"\\type"                   { APNN_TOKEN(TYPE); }
"\\partition"              { APNN_TOKEN(PARTITION); }
"{"                        { APNN_TOKEN('{'); }
"}"                        { APNN_TOKEN('}'); }
"#("|"#)"|"#,"             { APNN_TOKEN('#'); }
"#*"                       { APNN_TOKEN(RES_MUL); }
"#+"                       { APNN_TOKEN(RES_ADD); }
"#/"                       { APNN_TOKEN(RES_DIV); }
"#-"                       { APNN_TOKEN(RES_SUB); }
"\\function"               { APNN_TOKEN(FUNCTION); }
"BioMassAction"|"MassAction"                    { APNN_TOKEN(RES_MASSACTION); }
"BioLevelInterpretation"|"LevelInterpretation"  { APNN_TOKEN(RES_LEVEL); }
"ImmediateFiring"          { APNN_TOKEN(RES_IMMEDIATE); }
"#min"|"#Min"|"#MIN"       { APNN_TOKEN(RES_MIN); }
"#max"|"#Max"|"#MAX"       { APNN_TOKEN(RES_MAX); }
"#atan"                    { APNN_TOKEN(RES_ATAN); }
"#tan"                     { APNN_TOKEN(RES_TAN); }
"#asin"                    { APNN_TOKEN(RES_ASIN); }
"#sin"                     { APNN_TOKEN(RES_SIN); }
"#acos"                    { APNN_TOKEN(RES_ACOS); }
"#cos"                     { APNN_TOKEN(RES_COS); }
"#abs"                     { APNN_TOKEN(RES_ABS); }
"#sqrt"                    { APNN_TOKEN(RES_SQRT); }
"#sqr"                     { APNN_TOKEN(RES_SQR); }
"#floor"                   { APNN_TOKEN(RES_FLOOR); }
"#ceil"                    { APNN_TOKEN(RES_CEIL); }
"#log"                     { APNN_TOKEN(RES_LOG); }
"#log10"                   { APNN_TOKEN(RES_LOG10); }
"//"                       { BEGIN(COMMENT); }
{ID}                       { APNN_TEXT(IDENT); }
{CHSTART}{CH}*|[A-Za-z_]{CH}+  { APNN_TEXT(CHUNK); }
[ \t\r]+                   { }
\n                         { ++apnn_LineNr; }
.                          { apnn_lexerr("illegal character: %c '(0x%x)", yytext[0], static_cast<unsigned>(static_cast<unsigned char>(yytext[0]))); }

<COMMENT>[^\n\0]+          { }
<COMMENT>\0                { apnn_lexerr("illegal character: %c '(0x%x)", yytext[0], 0u); }
<COMMENT>\n                { ++apnn_LineNr; BEGIN(INITIAL); }
<COMMENT><<EOF>>           { apnn_lexerr("Unexpected end-of-file in comment"); }
<INITIAL><<EOF>>           { apnn_last_token.clear(); return 0; }

%%

void apnn_scanner_begin(FILE* file) {
  apnn_lex_destroy();  // nothing buffered from an earlier file
  apnn_in = file;
  BEGIN(INITIAL);
}

void apnn_lexerr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VWARNING(format, args);
  va_end(args);
  ERROR("APNN: Lexical error on the line %d at token %s\n", apnn_LineNr, yytext);
}
