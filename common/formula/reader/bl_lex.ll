%{
// Scanner of boolean state formulas. Longest match; at equal length the
// keywords, listed first, win over names.
#include <cstdarg>
#include <cstdio>

#include "common/formula/reader/BLReaderState.h"
#include "common/formula/reader/bl.hh"
#include "common/formula/reader/ReaderRun.h"

using namespace vesk::bl_parse_impl;

// A read failure (a directory given as file, an I/O error) must not end the
// process; the reader reports it as a failed parse.
[[noreturn]] static void inputFailed(const char* msg) {
  vesk::formula::raiseInputFailure(VESK_HERE, "BL", msg, reader.inputName);
}
#define YY_FATAL_ERROR(msg) inputFailed(msg)

// Ctrl-C ends a long parse between two tokens.
#define YY_USER_ACTION                             \
  if (vesk::formula::interruptRecorded(reader.failure)) { \
    BEGIN(INITIAL);                                \
    return BL_BL_error;                            \
  }

#define TOKEN(t)                \
  do {                          \
    reader.currentToken = yytext;      \
    return BL_##t;              \
  } while (0)

#define LEX_ERROR(text)         \
  do {                          \
    BEGIN(INITIAL);             \
    bl_lexerr("%s", text);      \
    return BL_BL_error;          \
  } while (0)
%}

%option prefix="bl_"
%option noyywrap nounput noinput never-interactive 8bit nodefault

%x COMMENT STR

%%

[ \t]+                 { }
\n                     { ++reader.lineNr; }

"/*"                   { BEGIN(COMMENT); }
<COMMENT>"*/"          { BEGIN(INITIAL); }
<COMMENT>\n            { ++reader.lineNr; }
<COMMENT>[^*\n]+       { }
<COMMENT>"*"           { }
<COMMENT><<EOF>>       { LEX_ERROR("EOF in comment"); }
"//"[^\n]*             { }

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
                         bl_lval.text = reader.keepText(reader.strBuf);
                         return BL_NAME;
                       }

(?i:true)              { TOKEN(TRUE); }
(?i:false)             { TOKEN(FALSE); }
"!"|"~"                { TOKEN(NEG); }
"&&"|"*"               { TOKEN(AND); }
"||"|"+"               { TOKEN(OR); }
"->"                   { TOKEN(IMP); }
"<-"                   { TOKEN(RIMP); }
"<->"                  { TOKEN(EQV); }
"("                    { TOKEN(LPAREN); }
")"                    { TOKEN(RPAREN); }
[A-Za-z0-9_]+          { reader.currentToken = yytext; bl_lval.text = reader.keepText(reader.currentToken); return BL_NAME; }
\0                     { const std::string where = "\\0 chars in " + std::string(reader.inputName); LEX_ERROR(where.c_str()); }
.                      { std::fwrite(yytext, 1, yyleng, stdout); }

<<EOF>>                { reader.currentToken.clear(); return BL_YYEOF; }

%%

void bl_lexerr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vesk::formula::recordScannerError(vesk::bl_parse_impl::reader.failure, VESK_HERE, vesk::bl_parse_impl::reader.lineNr, format, args);
  va_end(args);
}

namespace vesk::bl_parse_impl {

vesk::formula::ReaderState<vesk::bl::BLFormula> reader;

namespace {

YY_BUFFER_STATE handle = nullptr;

void prepareStringParse(const char* text) {
  handle = bl__scan_string(text);
  bl__switch_to_buffer(handle);
}

void resetScanner() {
  if (handle != nullptr) bl__delete_buffer(handle);
  handle = nullptr;
  bl_lex_destroy();
}

}  // namespace

const vesk::formula::GeneratedReader generated{bl_parse, resetScanner, prepareStringParse, &bl_in};

}  // namespace vesk::bl_parse_impl
