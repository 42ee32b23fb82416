%{
// Scanner of CSL formula files. Of two rules matching equally long texts
// the earlier wins, so keywords come before names.
#include <cstdio>
#include <string>

#include "analyser/csl/CSLReaderState.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "csl_parser.hh"

// A read failure (a directory given as file, an I/O error) must not end the
// process from inside the scanner; the reader reports it with the file.
[[noreturn]] static void csl_fatal(const char* msg) {
  throw vesk::exc::ParseExc(VESK_HERE, "CSL: " + std::string(msg) + "\n");
}
#define YY_FATAL_ERROR(msg) csl_fatal(msg)

// Ctrl-C ends a long parse between two tokens.
#define YY_USER_ACTION VESK_POLL_INTERRUPT();

namespace {

std::string strBuf;
YY_BUFFER_STATE handle = nullptr;

int token(int t) {
  kelvor::csl_il_impl::lastToken = yytext;
  return t;
}

int textToken(int t, const std::string& text) {
  kelvor::csl_il_impl::lastToken = text;
  csl_il_lval.text = kelvor::csl_il_impl::keepText(text);
  return t;
}

int cmp(int code) {
  kelvor::csl_il_impl::lastToken = yytext;
  csl_il_lval.code = code;
  return ID_CMP;
}

}  // namespace
%}

%option prefix="csl_il_"
%option noyywrap nounput noinput never-interactive nodefault 8bit

%x COMMENT STR

NAME     [A-Za-z_][A-Za-z0-9_]*

%%

"C"              { return token(ID_CUMULATIVE); }
"I"              { return token(ID_INSTANTIOUS); }
"U"              { return token(ID_UNTIL); }
"X"              { return token(ID_NEXT); }
"F"              { return token(ID_FINALLY); }
"G"              { return token(ID_GLOBALLY); }
"P"              { return token(ID_PROBABILITY); }
"Q"              { return token(ID_QUANTIL); }
"S"              { return token(ID_STEADYSTATE); }
"R"              { return token(ID_REWARD); }
"DEADLOCK"       { return token(ID_DEADLOCK); }
"oo"|"\\infty"   { return token(ID_INFTY); }
"const"|"param"  { return token(ID_CONST); }
"integer"|"int"  { return token(ID_TYPE_INT); }
"double"         { return token(ID_TYPE_DOUBLE); }
"string"         { return token(ID_TYPE_STRING); }
"atan"           { return token(ID_ATAN); }
"tan"            { return token(ID_TAN); }
"asin"           { return token(ID_ASIN); }
"sin"            { return token(ID_SIN); }
"acos"           { return token(ID_ACOS); }
"cos"            { return token(ID_COS); }
"abs"            { return token(ID_ABS); }
"sqrt"           { return token(ID_SQRT); }
"sqr"            { return token(ID_SQR); }
"floor"          { return token(ID_FLOOR); }
"ceil"           { return token(ID_CEIL); }
"log"            { return token(ID_LOG); }
"log10"          { return token(ID_LOG10); }
"\\in"           { return token(ID_IN); }
(?i:true)        { return token(ID__TRUE); }
(?i:false)       { return token(ID__FALSE); }
"!"|"~"          { return token(ID_NOT); }
"&"              { return token(ID_AND); }
"|"              { return token(ID_OR); }
"->"|"=>"        { return token(ID_IMPLIES); }
"<-"             { return token(ID_IMPLIED_BY); }
"<->"            { return token(ID_IFF); }
"["              { return token(ID_OPEN_P); }
"]"              { return token(ID_CLOSING_P); }
":="             { return token(ID_ASSIGN); }
","              { return token(ID_COMMA); }
"="|"=="         { return cmp(3); }
"!="             { return cmp(4); }
">="             { return cmp(5); }
"<="             { return cmp(6); }
"<"              { return cmp(7); }
">"              { return cmp(8); }
"=?"             { return token(ID_QUESTION); }
"P=?"            { return token(ID_PROB_QUESTION); }
"S=?"            { return token(ID_STEADYSTATE_QUESTION); }
"R=?"            { return token(ID_REWARD_QUESTION); }
"{"              { return token(ID_BEGIN_FILTER); }
"}"              { return token(ID_END_FILTER); }
"{\""            { return token(ID_BEGIN_REWARD_NAME); }
"\"}"            { return token(ID_END_REWARD_NAME); }
"+"              { return token(ID_ADD); }
"-"              { return token(ID_MINUS); }
"*"              { return token(ID_MUL); }
"/"              { return token(ID_DIV); }
"#"              { return token(ID_HASH); }
"@{"[^@]*"}@"    { return textToken(ID_REGEX, yytext); }
"count("[^)]*")" { return textToken(ID_COUNT, yytext); }
{NAME}           { return textToken(ID_STRING, yytext); }
[A-Za-z0-9_.]+   { return textToken(ID_ALL, yytext); }
"("              { return token('('); }
")"              { return token(')'); }
";"              { return token(';'); }
"/*"             { BEGIN(COMMENT); }
"//"[^\n]*       { }
\"               { strBuf.clear(); BEGIN(STR); }
[ \t]+           { }
\n               { ++csl_il_LineNr; }
.                { ECHO; }

<COMMENT>"*/"    { BEGIN(INITIAL); }
<COMMENT>[^*\n]+ { }
<COMMENT>"*"     { }
<COMMENT>\n      { ++csl_il_LineNr; }
<COMMENT><<EOF>> { csl_il_lexerr("EOF in comment"); }

<STR>\\\"        { strBuf += '"'; }
<STR>\\[^\n\0]   { strBuf += yytext; }
<STR>\\          { strBuf += '\\'; }
<STR>\"          {
                   BEGIN(INITIAL);
                   if (strBuf.empty()) csl_il_lexerr("empty string");
                   return textToken(ID_STRING, strBuf);
                 }
<STR>\0          { csl_il_lexerr("\\0 chars in string"); }
<STR>\n          { csl_il_lexerr("unterminated string"); }
<STR>[^\\\"\n\0]+ { strBuf += yytext; }
<STR><<EOF>>     { csl_il_lexerr("EOF in string"); }

<INITIAL><<EOF>> { kelvor::csl_il_impl::lastToken.clear(); return 0; }

%%

void csl_il_lexerr(const char* msg) {
  BEGIN(INITIAL);
  throw vesk::exc::ParseExc(VESK_HERE, std::string(msg) + " (line: " + std::to_string(csl_il_LineNr) + ")");
}

namespace kelvor::csl_il_impl {

void beginFile(FILE* file) {
  finishStringParse();
  csl_il_lex_destroy();  // nothing buffered from an earlier input
  csl_il_in = file;
  BEGIN(INITIAL);
}

void endFile() {
  csl_il_lex_destroy();
}

void prepareStringParse(const char* text) {
  finishStringParse();
  csl_il_lex_destroy();
  handle = csl_il__scan_string(text);
  BEGIN(INITIAL);
}

void finishStringParse() {
  if (handle == nullptr) return;
  csl_il__delete_buffer(handle);
  handle = nullptr;
}

}  // namespace kelvor::csl_il_impl
