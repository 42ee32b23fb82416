%{
// Scanner of CTL over boolean atoms. Longest match; at equal length the
// keywords, listed first, win over names. Characters of no token (",", "&",
// a single "|", "-", "<", ">", "=", ...) are copied to standard output.
#include <cstdarg>
#include <cstdio>

#include "analyser/ctl/reader/CtlBlReaderState.h"
#include "analyser/ctl/reader/ctl_bl.hh"
#include "common/formula/reader/ReaderRun.h"

using namespace kelvor::ctl_bl_impl;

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
    return CTL_BL_CTL_BL_error;                    \
  }

#define TOKEN(t)                \
  do {                          \
    reader.currentToken = yytext;      \
    reader.noteToken(reader.currentToken, State::TokenKind::keyword); \
    return CTL_BL_##t;          \
  } while (0)

#define CHAR_TOKEN()            \
  do {                          \
    reader.currentToken = yytext;      \
    reader.noteToken(reader.currentToken, State::TokenKind::other); \
    return yytext[0];           \
  } while (0)

#define CODE_TOKEN(t, c)        \
  do {                          \
    reader.currentToken = yytext;      \
    reader.noteToken(reader.currentToken, State::TokenKind::keyword); \
    ctl_bl_lval.code = (c);     \
    return CTL_BL_##t;          \
  } while (0)

#define LEX_ERROR(text)         \
  do {                          \
    BEGIN(INITIAL);             \
    ctl_bl_lexerr("%s", text);  \
    return CTL_BL_CTL_BL_error;      \
  } while (0)
%}

%option prefix="ctl_bl_"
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
                         reader.noteToken(reader.strBuf, State::TokenKind::other);
                         ctl_bl_lval.text = reader.keepText(reader.strBuf);
                         return CTL_BL_NAME;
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
(?i:true)              { TOKEN(TRUE); }
(?i:false)             { TOKEN(FALSE); }
"!"|"~"                { TOKEN(NEG); }
"&&"|"*"               { TOKEN(AND); }
"||"|"+"               { TOKEN(OR); }
"->"|"=>"              { TOKEN(IMP); }
"<-"|"<="              { TOKEN(RIMP); }
"<->"|"<=>"            { TOKEN(EQV); }
"["                    { TOKEN(LBRACK); }
"]"|"("|")"|";"        { CHAR_TOKEN(); }
[A-Za-z0-9_]+          { reader.currentToken = yytext; reader.noteToken(reader.currentToken, State::TokenKind::other); ctl_bl_lval.text = reader.keepText(reader.currentToken); return CTL_BL_NAME; }
\0                     { const std::string where = "\\0 chars in " + std::string(reader.inputName); LEX_ERROR(where.c_str()); }
.                      { std::fwrite(yytext, 1, yyleng, stdout); }

<<EOF>>                { reader.currentToken.clear(); return CTL_BL_YYEOF; }

%%

void ctl_bl_lexerr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vesk::formula::recordScannerError(kelvor::ctl_bl_impl::reader.failure, vesk::exc::Exc::FileLine{"ctl_bl_lex", 299}, kelvor::ctl_bl_impl::reader.lineNr, format, args);
  va_end(args);
}

namespace kelvor::ctl_bl_impl {

State reader;

namespace {

YY_BUFFER_STATE handle = nullptr;

void prepareStringParse(const char* text) {
  handle = ctl_bl__scan_string(text);
  ctl_bl__switch_to_buffer(handle);
}

void resetScanner() {
  if (handle != nullptr) ctl_bl__delete_buffer(handle);
  handle = nullptr;
  ctl_bl_lex_destroy();
}

}  // namespace

const vesk::formula::GeneratedReader generated{ctl_bl_parse, resetScanner, prepareStringParse, &ctl_bl_in};

}  // namespace kelvor::ctl_bl_impl
