%{
// Scanner of CTL over interval atoms. Longest match; at equal length the
// earlier rule wins: keywords before names, names before expression pieces,
// "/*" before pieces, and pieces before line comments (so "//note" is a
// piece and "// note" a comment).
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "analyser/ctl/reader/CtlIlReaderState.h"
#include "analyser/ctl/reader/ctl_il.hh"
#include "common/formula/ILFormula.h"
#include "common/formula/reader/ReaderRun.h"

using namespace kelvor::ctl_il_impl;
using vesk::il::ILFormula;
using TokenKind = State::TokenKind;

// A read failure (a directory given as file, an I/O error) must not end the
// process; the reader reports it as a failed parse.
[[noreturn]] static void inputFailed(const char* msg) {
  vesk::formula::raiseInputFailure(VESK_HERE, "CTL", msg, reader.inputName);
}
#define YY_FATAL_ERROR(msg) inputFailed(msg)

// Ctrl-C ends a long parse between two tokens.
#define YY_USER_ACTION                             \
  if (vesk::formula::interruptRecorded(reader.failure)) { \
    BEGIN(INITIAL);                                \
    return CTL_IL_CTL_IL_error;                    \
  }

#define TOKEN(t)                \
  do {                          \
    reader.currentToken = yytext;      \
    reader.noteToken(reader.currentToken, TokenKind::keyword); \
    return CTL_IL_##t;          \
  } while (0)

#define TEXT_TOKEN(t)                          \
  do {                                         \
    reader.currentToken = yytext;                     \
    reader.noteToken(reader.currentToken, TokenKind::other); \
    ctl_il_lval.text = reader.keepText(reader.currentToken); \
    return CTL_IL_##t;                         \
  } while (0)

#define CODE_TOKEN(t, c)        \
  do {                          \
    reader.currentToken = yytext;      \
    reader.noteToken(reader.currentToken, CTL_IL_##t == CTL_IL_CMP ? TokenKind::comparison : TokenKind::keyword); \
    ctl_il_lval.code = (c);     \
    return CTL_IL_##t;          \
  } while (0)

#define LEX_ERROR(text)         \
  do {                          \
    BEGIN(INITIAL);             \
    ctl_il_lexerr("%s", text);  \
    return CTL_IL_CTL_IL_error;      \
  } while (0)

// Pieces that may span lines still count their line ends.
#define COUNT_LINES() (reader.lineNr += static_cast<int>(std::count(yytext, yytext + yyleng, '\n')))
%}

%option prefix="ctl_il_"
%option noyywrap nounput noinput never-interactive 8bit nodefault

%x COMMENT STR

EXPR [A-Za-z0-9_\\#()*+,\-./]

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
                         reader.noteToken(reader.strBuf, TokenKind::other);
                         ctl_il_lval.text = reader.keepText(reader.strBuf);
                         return CTL_IL_NAME;
                       }

"U"                    { TOKEN(UNTIL); }
"R"                    { TOKEN(RELEASE); }
"E"                    { TOKEN(EXISTS); }
"A"                    { TOKEN(FORALL); }
"EX"                   { CODE_TOKEN(TEMPORAL, 9); }
"AX"                   { CODE_TOKEN(TEMPORAL, 10); }
"EF"                   { CODE_TOKEN(TEMPORAL, 13); }
"AF"                   { CODE_TOKEN(TEMPORAL, 14); }
"EG"                   { CODE_TOKEN(TEMPORAL, 15); }
"AG"                   { CODE_TOKEN(TEMPORAL, 16); }
"EY"                   { CODE_TOKEN(TEMPORAL, 19); }
"EH"                   { CODE_TOKEN(TEMPORAL, 20); }
"FWD_U"                { CODE_TOKEN(FORWARD, 21); }
"FWD_G"                { CODE_TOKEN(FORWARD, 22); }
"DEADLOCK"             { TOKEN(DEADLOCK); }
"IS_FIREABLE"          { TOKEN(FIREABLE); }
"const"|"param"        { TOKEN(CONST); }
"integer"|"int"        { TOKEN(TINT); }
"double"               { TOKEN(TDOUBLE); }
"string"               { TOKEN(TSTRING); }
(?i:true)              { TOKEN(TRUE); }
(?i:false)             { TOKEN(FALSE); }
":="                   { TOKEN(ASSIGN); }
":"                    { TOKEN(COLON); }
"!"|"~"                { TOKEN(NEG); }
"&&"|"&"               { TOKEN(AND); }
"||"|"|"               { TOKEN(OR); }
"->"                   { TOKEN(IMP); }
"<-"                   { TOKEN(RIMP); }
"<->"                  { TOKEN(EQV); }
"["                    { TOKEN(LBRACK); }
"]"                    { TOKEN(RBRACK); }
";"                    { TOKEN(SEMI); }
"\\infty"              { TOKEN(INFTY); }
"\\in"                 { TOKEN(IN); }
"=="|"="               { CODE_TOKEN(CMP, ILFormula::EQ); }
"!="                   { CODE_TOKEN(CMP, ILFormula::NEQ); }
">="                   { CODE_TOKEN(CMP, ILFormula::GE); }
"<="                   { CODE_TOKEN(CMP, ILFormula::LE); }
"<"                    { CODE_TOKEN(CMP, ILFormula::LT); }
">"                    { CODE_TOKEN(CMP, ILFormula::GT); }
"count("[^)]*")"       { COUNT_LINES(); TEXT_TOKEN(PIECE); }
"@{"[^@]*"}@"          { COUNT_LINES(); TEXT_TOKEN(PIECE); }
[A-Za-z_][A-Za-z0-9_]* { TEXT_TOKEN(NAME); }
{EXPR}+                { TEXT_TOKEN(PIECE); }
"//"[^\n]*             { }
\0                     { const std::string where = "\\0 chars in " + std::string(reader.inputName); LEX_ERROR(where.c_str()); }
.                      { std::fwrite(yytext, 1, yyleng, stdout); }

<<EOF>>                { reader.currentToken.clear(); return CTL_IL_YYEOF; }

%%

void ctl_il_lexerr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vesk::formula::recordScannerError(kelvor::ctl_il_impl::reader.failure, vesk::exc::Exc::FileLine{"ctl_il_lex", 422}, kelvor::ctl_il_impl::reader.lineNr, format, args);
  va_end(args);
}

namespace kelvor::ctl_il_impl {

State reader;

namespace {

YY_BUFFER_STATE handle = nullptr;

void prepareStringParse(const char* text) {
  handle = ctl_il__scan_string(text);
  ctl_il__switch_to_buffer(handle);
}

void resetScanner() {
  if (handle != nullptr) ctl_il__delete_buffer(handle);
  handle = nullptr;
  ctl_il_lex_destroy();
}

}  // namespace

const vesk::formula::GeneratedReader generated{ctl_il_parse, resetScanner, prepareStringParse, &ctl_il_in};

}  // namespace kelvor::ctl_il_impl
