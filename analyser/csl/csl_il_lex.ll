%{
// Scanner of CSL formula files. Of two rules matching equally long texts
// the earlier wins, so keywords come before names.
#include <cstdio>
#include <string>

#include "analyser/csl/CSLReaderState.h"
#include "common/exc/Exc.h"
#include "common/formula/reader/ReaderRun.h"
#include "csl_parser.hh"

using kelvor::csl_il_impl::reader;

// A read failure (a directory given as file, an I/O error) must not end the
// process from inside the scanner; the reader reports it with the file.
[[noreturn]] static void csl_fatal(const char* msg) {
  throw vesk::exc::ParseExc(VESK_HERE, "CSL: " + std::string(msg) + "\n");
}
#define YY_FATAL_ERROR(msg) csl_fatal(msg)

// Ctrl-C ends a long parse between two tokens.
#define YY_USER_ACTION                                  \
  if (vesk::formula::interruptRecorded(reader.failure)) { \
    BEGIN(INITIAL);                                     \
    return CSL_IL_error;                                \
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
  csl_il_lval.text = reader.texts.keep(text);
  return t;
}

int cmp(int code) {
  reader.currentToken = yytext;
  reader.noteToken(reader.currentToken, decltype(reader)::TokenKind::comparison);
  csl_il_lval.code = code;
  return ID_CMP;
}

// The scanner's failure ends the parse: the grammar gets the error token.
int failed(const char* msg) {
  csl_il_lexerr(msg);
  return CSL_IL_error;
}

}  // namespace
%}

%option prefix="csl_il_"
%option noyywrap nounput noinput never-interactive nodefault 8bit

%x COMMENT STR RNAME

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
"{\""[^"\n\0]+"\"}" {
                   // The whole name between the brackets is a name, also
                   // when it is spelled like a keyword (R{"I"}).
                   yyless(2);
                   BEGIN(RNAME);
                   return token(ID_BEGIN_REWARD_NAME);
                 }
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
\"               { reader.strBuf.clear(); BEGIN(STR); }
[ \t]+           { }
\n               { ++reader.lineNr; }
\0               {
                   reader.failure.record(std::make_exception_ptr(
                       vesk::exc::ParseExc(VESK_HERE, "CSL: NUL byte in the input\n")));
                   return CSL_IL_error;
                 }
.                { ECHO; }

<RNAME>[ \t]*[^" \t\n\0]+([ \t]+[^" \t\n\0]+)*[ \t]* {
                   std::string name(yytext);
                   name.erase(0, name.find_first_not_of(" \t"));
                   name.erase(name.find_last_not_of(" \t") + 1);
                   return textToken(ID_STRING, name);
                 }
<RNAME>"\"}"     { BEGIN(INITIAL); return token(ID_END_REWARD_NAME); }
<RNAME>.|\n      { yyless(0); BEGIN(INITIAL); }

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

void csl_il_lexerr(const char* msg) {
  BEGIN(INITIAL);
  reader.failure.record(std::make_exception_ptr(
      vesk::exc::ParseExc(VESK_HERE, std::string(msg) + " (line: " + std::to_string(reader.lineNr) + ")")));
}

namespace kelvor::csl_il_impl {

vesk::formula::ReaderState<Formula> reader;

namespace {

void prepareStringParse(const char* text) {
  handle = csl_il__scan_string(text);
  csl_il__switch_to_buffer(handle);
}

void resetScanner() {
  if (handle != nullptr) csl_il__delete_buffer(handle);
  handle = nullptr;
  csl_il_lex_destroy();
}

}  // namespace

const vesk::formula::GeneratedReader generated{csl_il_parse, resetScanner, prepareStringParse, &csl_il_in};

}  // namespace kelvor::csl_il_impl
