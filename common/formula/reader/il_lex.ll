%{
// Scanner of interval state formulas. Longest match; at equal length the
// earlier rule wins, so keywords come before names and names before pieces.
#include <cstdarg>
#include <cstdio>

#include "common/formula/reader/ILReaderState.h"
#include "common/formula/reader/il.hh"
#include "common/formula/reader/ReaderRun.h"

using namespace vesk::il_parse_impl;

// A read failure (a directory given as file, an I/O error) must not end the
// process; the reader reports it as a failed parse.
[[noreturn]] static void inputFailed(const char* msg) {
  vesk::formula::raiseInputFailure(VESK_HERE, "IL", msg, reader.inputName);
}
#define YY_FATAL_ERROR(msg) inputFailed(msg)

// Ctrl-C ends a long parse between two tokens.
#define YY_USER_ACTION                             \
  if (vesk::formula::interruptRecorded(reader.failure)) { \
    BEGIN(INITIAL);                                \
    return IL_IL_error;                            \
  }

#define TOKEN(t)                \
  do {                          \
    reader.currentToken = yytext;      \
    return IL_##t;              \
  } while (0)

#define TEXT_TOKEN(t)                       \
  do {                                      \
    reader.currentToken = yytext;                  \
    il_lval.text = reader.keepText(reader.currentToken);  \
    return IL_##t;                          \
  } while (0)

#define CMP_TOKEN(c)            \
  do {                          \
    reader.currentToken = yytext;      \
    il_lval.code = (c);         \
    return IL_CMP;              \
  } while (0)

#define LEX_ERROR(text)         \
  do {                          \
    BEGIN(INITIAL);             \
    il_lexerr("%s", text);      \
    return IL_IL_error;          \
  } while (0)

using vesk::il::ILFormula;
%}

%option prefix="il_"
%option noyywrap nounput noinput never-interactive 8bit nodefault

%x COMMENT STR

EXPR [A-Za-z0-9_\\()*+,\-./]

%%

[ \t]+                 { }
\n                     { ++reader.lineNr; }

"/*"                   { BEGIN(COMMENT); }
<COMMENT>"*/"          { BEGIN(INITIAL); }
<COMMENT>\n            { ++reader.lineNr; }
<COMMENT>[^*\n]+       { }
<COMMENT>"*"           { }
<COMMENT><<EOF>>       { LEX_ERROR("EOF in comment"); }

\"                     { reader.strBuf.clear(); BEGIN(STR); }
<STR>\\\"              { reader.strBuf += '"'; }
<STR>\\[^\n\0]         { reader.strBuf.append(yytext, 2); }
<STR>\\                { reader.strBuf += '\\'; }
<STR>[^\\\"\n\0]+      { reader.strBuf.append(yytext, yyleng); }
<STR>\0                { LEX_ERROR("\\0 chars in string"); }
<STR>\n                { LEX_ERROR("unterminated string"); }
<STR><<EOF>>           { LEX_ERROR("EOF in string"); }
<STR>\"                {
                         BEGIN(INITIAL);
                         if (reader.strBuf.empty()) LEX_ERROR("empty string");
                         reader.currentToken = reader.strBuf;
                         il_lval.text = reader.keepText(reader.strBuf);
                         return IL_STRING;
                       }

"\\infty"              { TEXT_TOKEN(INFTY); }
"\\in"                 { TOKEN(IN); }
(?i:true)              { TOKEN(TRUE); }
(?i:false)             { TOKEN(FALSE); }
"!"|"~"                { TOKEN(NEG); }
"&&"|"&"               { TOKEN(AND); }
"||"|"|"               { TOKEN(OR); }
"->"                   { TOKEN(IMP); }
"<-"                   { TOKEN(RIMP); }
"<->"                  { TOKEN(EQV); }
"=="|"="               { CMP_TOKEN(ILFormula::EQ); }
"!="                   { CMP_TOKEN(ILFormula::NEQ); }
">="                   { CMP_TOKEN(ILFormula::GE); }
"<="                   { CMP_TOKEN(ILFormula::LE); }
"<"                    { CMP_TOKEN(ILFormula::LT); }
">"                    { CMP_TOKEN(ILFormula::GT); }
"["                    { TOKEN(LBRACK); }
"]"                    { TOKEN(RBRACK); }
"("|")"|","            { TOKEN(LONE); }
[A-Za-z_][A-Za-z0-9_]* { TEXT_TOKEN(NAME); }
{EXPR}+                { TEXT_TOKEN(PIECE); }
"//"[^\n]*             { }
\0                     { const std::string where = "\\0 chars in " + std::string(reader.inputName); LEX_ERROR(where.c_str()); }
.                      { std::fwrite(yytext, 1, yyleng, stdout); }

<<EOF>>                { reader.currentToken.clear(); return IL_YYEOF; }

%%

void il_lexerr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vesk::formula::recordScannerError(vesk::il_parse_impl::reader.failure, VESK_HERE, vesk::il_parse_impl::reader.lineNr, format, args);
  va_end(args);
}

namespace vesk::il_parse_impl {

State reader;

namespace {

YY_BUFFER_STATE handle = nullptr;

void prepareStringParse(const char* text) {
  handle = il__scan_string(text);
  il__switch_to_buffer(handle);
}

void resetScanner() {
  if (handle != nullptr) il__delete_buffer(handle);
  handle = nullptr;
  il_lex_destroy();
}

}  // namespace

const vesk::formula::GeneratedReader generated{il_parse, resetScanner, prepareStringParse, &il_in};

}  // namespace vesk::il_parse_impl
