%{
// Scanner of LTL formula files. Of two rules matching equally long texts
// the earlier wins, so keywords come before names.
#include <cstdio>
#include <string>

#include "analyser/ltl/LTLReaderState.h"
#include "common/exc/Exc.h"
#include "common/formula/reader/ReaderRun.h"
#include "ltl_il.hh"

using kelvor::ltl_il_impl::reader;

// A read failure (a directory given as file, an I/O error) must not end the
// process from inside the scanner; the reader reports it with the file.
[[noreturn]] static void ltl_fatal(const char* msg) {
  throw vesk::exc::ParseExc(VESK_HERE, "LTL: " + std::string(msg) + "\n");
}
#define YY_FATAL_ERROR(msg) ltl_fatal(msg)

// Ctrl-C ends a long parse between two tokens.
#define YY_USER_ACTION                                    \
  if (vesk::formula::interruptRecorded(reader.failure)) { \
    BEGIN(INITIAL);                                       \
    return LTL_IL_error;                                  \
  }

namespace {

YY_BUFFER_STATE handle = nullptr;

int token(int t) {
  reader.currentToken = yytext;
  reader.noteToken(reader.currentToken, decltype(reader)::TokenKind::keyword);
  return t;
}

int textToken(int t, const std::string& text) {
  reader.currentToken = text;
  reader.noteToken(text, decltype(reader)::TokenKind::other);
  ltl_il_lval.text = reader.texts.keep(text);
  return t;
}

int cmp(int code) {
  reader.currentToken = yytext;
  reader.noteToken(reader.currentToken, decltype(reader)::TokenKind::comparison);
  ltl_il_lval.code = code;
  return ID_CMP;
}

// The scanner's failure ends the parse: the grammar gets the error token.
int failed(const char* msg) {
  ltl_il_lexerr(msg);
  return LTL_IL_error;
}

}  // namespace
%}

%option prefix="ltl_il_"
%option noyywrap nounput noinput never-interactive nodefault 8bit

%x COMMENT STR

NAME     [A-Za-z_][A-Za-z0-9_]*
MORE     [A-Za-z0-9_.]

%%

"->"|"=>"        { return token(ID_IMPLIES); }
"<-"             { return token(ID_IMPLIED_BY); }
"<->"            { return token(ID_IFF); }
"U"              { return token(ID_UNTIL); }
"X"              { return token(ID_NEXT); }
"F"              { return token(ID_FINALLY); }
"G"              { return token(ID_GLOBALLY); }
"C"              { return token(ID_CUMULATIVE); }
"I"              { return token(ID_INSTANTIOUS); }
"|"              { return token(ID_OR); }
"&"              { return token(ID_AND); }
"!"|"~"          { return token(ID_NOT); }
"DEADLOCK"       { return token(ID_DEADLOCK); }
"const"|"param"  { return token(ID_CONST); }
"int"|"integer"  { return token(ID_TYPE_INT); }
"double"         { return token(ID_TYPE_DOUBLE); }
"string"         { return token(ID_TYPE_STRING); }
":="             { return token(ID_ASSIGN); }
"P"              { return token(ID_PROBABILITY); }
"S"              { return token(ID_STEADYSTATE); }
"=?"             { return token(ID_QUESTION); }
"R"              { return token(ID_REWARD); }
"$"              { return token(ID_VARIABLE); }
"{\""            { return token(ID_BEGIN_REWARD_NAME); }
"\"}"            { return token(ID_END_REWARD_NAME); }
"{"              { return token(ID_BEGIN_FILTER); }
"}"              { return token(ID_END_FILTER); }
"sqr"            { return token(ID_SQR); }
"sqrt"           { return token(ID_SQRT); }
"sin"            { return token(ID_SIN); }
"asin"           { return token(ID_ASIN); }
"abs"            { return token(ID_ABS); }
"ceil"           { return token(ID_CEIL); }
"floor"          { return token(ID_FLOOR); }
"cos"            { return token(ID_COS); }
"acos"           { return token(ID_ACOS); }
"tan"            { return token(ID_TAN); }
"atan"           { return token(ID_ATAN); }
"log"            { return token(ID_LOG); }
"log10"          { return token(ID_LOG10); }
","              { return token(ID_COMMA); }
(?i:true)        { return token(ID__TRUE); }
(?i:false)       { return token(ID__FALSE); }
"oo"|"\\infty"   { return token(ID_INFTY); }
"\\in"           { return token(ID_IN); }
{NAME}           { return textToken(ID_STRING, yytext); }
[0-9.]{MORE}*    { return textToken(ID_ALL, yytext); }
{NAME}"."{MORE}* { return textToken(ID_ALL, yytext); }
"="|"=="         { return cmp(3); }
"!="             { return cmp(4); }
">="             { return cmp(5); }
"<="             { return cmp(6); }
"<"              { return cmp(7); }
">"              { return cmp(8); }
"["              { return token(ID_OPEN_P); }
"]"              { return token(ID_CLOSING_P); }
";"              { return token(';'); }
"("              { return token('('); }
")"              { return token(')'); }
"+"              { return token('+'); }
"-"              { return token('-'); }
"*"              { return token('*'); }
"/"              { return token('/'); }
"/*"             { BEGIN(COMMENT); }
"//"[^\n]*       { }
\"               { reader.strBuf.clear(); BEGIN(STR); }
[ \t]+           { }
\n               { ++reader.lineNr; }
\0               {
                   reader.failure.record(std::make_exception_ptr(
                       vesk::exc::ParseExc(VESK_HERE, "LTL: NUL byte in the input\n")));
                   return LTL_IL_error;
                 }
.                { ECHO; }

<COMMENT>"*/"    { BEGIN(INITIAL); }
<COMMENT>[^*\n]+ { }
<COMMENT>"*"     { }
<COMMENT>\n      { ++reader.lineNr; }
<COMMENT><<EOF>> { return failed("EOF in comment"); }

<STR>\\\"        { reader.strBuf += '"'; }
<STR>\\[^\n\0]   { reader.strBuf += yytext; }
<STR>\\          { reader.strBuf += '\\'; }
<STR>\"          {
                   BEGIN(INITIAL);
                   if (reader.strBuf.empty()) return failed("empty string");
                   return textToken(ID_STRING, reader.strBuf);
                 }
<STR>\0          { return failed("\\0 chars in string"); }
<STR>\n          { return failed("unterminated string"); }
<STR>[^\\\"\n\0]+ { reader.strBuf += yytext; }
<STR><<EOF>>     { return failed("EOF in string"); }

<INITIAL><<EOF>> { reader.currentToken.clear(); return 0; }

%%

void ltl_il_lexerr(const char* msg) {
  BEGIN(INITIAL);
  reader.failure.record(std::make_exception_ptr(
      vesk::exc::ParseExc(VESK_HERE, std::string(msg) + " (line: " + std::to_string(reader.lineNr) + ")")));
}

namespace kelvor::ltl_il_impl {

vesk::formula::ReaderState<Formula> reader;

namespace {

void prepareStringParse(const char* text) {
  handle = ltl_il__scan_string(text);
  ltl_il__switch_to_buffer(handle);
}

void resetScanner() {
  if (handle != nullptr) ltl_il__delete_buffer(handle);
  handle = nullptr;
  ltl_il_lex_destroy();
}

}  // namespace

const vesk::formula::GeneratedReader generated{ltl_il_parse, resetScanner, prepareStringParse, &ltl_il_in};

}  // namespace kelvor::ltl_il_impl
