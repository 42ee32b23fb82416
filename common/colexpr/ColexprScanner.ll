%{
// Scanner of colour expressions. Longest match; at equal length the earlier
// rule wins, so the keywords come before the identifier rule. A character
// that begins no token is dropped.
#include <cstring>

#include "common/colexpr/ColexprGrammar.hh"
#include "common/colexpr/ColexprParseState.h"
#include "common/colexpr/Parser.h"
#include "common/colexpr/Symbol.h"

using vesk::colexpr::Symbol;
using vesk::colexpr::parse_detail::currentToken;

// Ctrl-C ends a long parse between two tokens.
#define YY_USER_ACTION                                  \
  if (vesk::colexpr::parse_detail::interrupted()) {     \
    BEGIN(INITIAL);                                     \
    return COLEXPR_error;                               \
  }

#define TOKEN(t)           \
  do {                     \
    currentToken = yytext; \
    return t;              \
  } while (0)

#define KIND_TOKEN(t, k)          \
  do {                            \
    colexpr_lval.num = Symbol::k; \
    TOKEN(t);                     \
  } while (0)

#define TEXT_TOKEN(t, from, len)                                              \
  do {                                                                        \
    colexpr_lval.text = vesk::colexpr::parse_detail::keepText(from, len);     \
    TOKEN(t);                                                                 \
  } while (0)
%}

%option prefix="colexpr_"
%option noyywrap nounput noinput never-interactive 8bit nodefault

%x COMMENT

DIG     [0-9]
EXPO    [eE][+-]?{DIG}+
BLANK   [ \t\v]
LINEEND [\n\r\f]

%%

"/*"                { BEGIN(COMMENT); }
"//"[^\n\r\f]*      { }

"all"               { TOKEN(CE_ALL); }
"dot"               { TOKEN(CE_DOT); }
"D"[oO][tT]         { TOKEN(CE_DOTSET); }
"auto"              { TOKEN(CE_AUTO); }
"number"            { TOKEN(CE_NUMBER); }
"enum"              { TOKEN(CE_ENUM); }
"string"            { TOKEN(CE_STRING); }
(?i:true)           { TOKEN(CE_TRUE); }
(?i:false)          { TOKEN(CE_FALSE); }
".."                { KIND_TOKEN(CE_RANGE, SUBRANGE); }

[A-Za-z_][A-Za-z0-9_]*  { TEXT_TOKEN(CE_IDENTIFIER, yytext, yyleng); }
"0"{DIG}+               { TEXT_TOKEN(CE_INTEGER, yytext, yyleng); }
"0"|[1-9]{DIG}*         { TEXT_TOKEN(CE_INTEGER, yytext, yyleng); }
{DIG}+{EXPO}            { TEXT_TOKEN(CE_DOUBLE, yytext, yyleng); }
{DIG}*"."{DIG}+{EXPO}?  { TEXT_TOKEN(CE_DOUBLE, yytext, yyleng); }
\"[A-Za-z0-9_\-:()\[\]]+\" { TEXT_TOKEN(CE_STRING_LITERAL, yytext + 1, yyleng - 2); }

"++"                { TOKEN(CE_PLUSPLUS); }
"--"                { TOKEN(CE_MINUSMINUS); }
"("{BLANK}*")"      { TOKEN(CE_EMPTY_ARGS); }
"<->"               { KIND_TOKEN(CE_IMPL, EQUIVALENT); }
"<-"                { KIND_TOKEN(CE_IMPL, IMPLIED_BY); }
"->"                { KIND_TOKEN(CE_IMPL, IMPLIES); }
"&&"|"&"            { KIND_TOKEN(CE_AND, AND); }
"||"|"|"            { KIND_TOKEN(CE_OR, OR); }
"<="                { KIND_TOKEN(CE_REL, LESS_EQUAL); }
">="                { KIND_TOKEN(CE_REL, GREATER_EQUAL); }
"!="|"<>"           { KIND_TOKEN(CE_REL, NOT_EQUAL); }
"=="|"="            { KIND_TOKEN(CE_REL, EQUAL); }
">"                 { KIND_TOKEN(CE_REL, GREATER); }
"<"                 { KIND_TOKEN(CE_REL, LESS); }
"!"|"~"             { KIND_TOKEN(CE_NOT, NOT); }
"\\in"              { KIND_TOKEN(CE_IN, ELEM); }
[;{},:()\[\].\-+*/%^?@#`] { TOKEN(yytext[0]); }

{BLANK}+            { }
{LINEEND}           { }
.                   { }

<COMMENT>[^*\n]+    { }
<COMMENT>"*"+[^*/\n]+ { }
<COMMENT>\n         { }
<COMMENT>"*"+"/"    { BEGIN(INITIAL); }
<COMMENT>"*"+       { }

<INITIAL,COMMENT><<EOF>> {
                      currentToken.clear();
                      yyterminate();
                    }

%%

namespace vesk::colexpr {

namespace {
YY_BUFFER_STATE currentBuffer = nullptr;
}

void prepareStringParse(const char* text) {
  finishStringParse();
  currentBuffer = colexpr__scan_bytes(text, static_cast<int>(std::strlen(text)));
  // An unterminated comment of the previous text must not swallow this one.
  BEGIN(INITIAL);
}

void finishStringParse() {
  if (currentBuffer == nullptr) return;
  colexpr__delete_buffer(currentBuffer);
  currentBuffer = nullptr;
}

}  // namespace vesk::colexpr
