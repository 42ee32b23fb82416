%{
// Scanner of the function language. Longest match; keywords are listed
// before the identifier rule so that they win ties.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/exc/Exc.h"
#include "common/functions/parser/FunctionParseState.h"
#include "common/functions/parser/FunctionParser.h"
#include "common/functions/parser/FunctionGrammar.hh"

using vesk::functions::function_CharNr;
using vesk::functions::function_LineNr;

#define TOKEN(t)                  \
  do {                            \
    function_CharNr += yyleng;    \
    return FN_##t;                \
  } while (0)

#define CHAR_TOKEN()              \
  do {                            \
    function_CharNr += yyleng;    \
    return yytext[0];             \
  } while (0)

#define TEXT_TOKEN(t, from, len)                                            \
  do {                                                                      \
    function_lval.sval = vesk::functions::parse_detail::keepText(from, len); \
    TOKEN(t);                                                               \
  } while (0)

// Errors are recorded and reach the caller after the grammar has returned.
#define LEX_ERROR_TOKEN() return FN_FUNCTION_error
%}

%option prefix="function_"
%option noyywrap nounput noinput never-interactive 8bit

DIG   [0-9]
EXPO  [eE][+-]?{DIG}+

%%

"oo"                { function_lval.dval = 1.7976931348623157e308; TOKEN(ID_DOUBLE); }
"INFINITY"|"\\infty" { function_lval.ival = 2147483647; TOKEN(ID_INTEGER); }
(?i:true)           { function_lval.ival = 1; TOKEN(ID_INTEGER); }
(?i:false)          { function_lval.ival = 0; TOKEN(ID_INTEGER); }
"("|")"|","|"["|"]" { CHAR_TOKEN(); }
"{"                 { TOKEN(ID_BRACE_OPEN); }
"}"                 { TOKEN(ID_BRACE_CLOSE); }
"*"                 { TOKEN(ID_MUL); }
"SUM"|"sum"         { TOKEN(ID_SUM); }
"PROD"|"prod"       { TOKEN(ID_PROD); }
"EQS"               { TOKEN(ID_EQUAL_SUFFIX); }
"count"             { TOKEN(ID_COUNT); }
"CountXY"           { TOKEN(ID_COUNTXY); }
"Move2DGrid"        { TOKEN(ID_MOVE2DGRID); }
"+"                 { TOKEN(ID_ADD); }
":"                 { TOKEN(ID_COLON); }
"="                 { TOKEN(ID_EQ); }
"|"                 { TOKEN(ID_OR); }
"&"                 { TOKEN(ID_AND); }
"/"                 { TOKEN(ID_DIV); }
"%"                 { TOKEN(ID_MOD); }
"-"                 { TOKEN(ID_MINUS); }
"^"                 { TOKEN(ID_POW_CH); }
"#"                 { TOKEN(ID_HASH); }
"BioMassAction"|"MassAction" { TOKEN(ID_BIOMASS); }
"BioLevelInterpretation"|"LevelInterpretation" { TOKEN(ID_BIOLEVEL); }
"linlog"            { TOKEN(ID_LINLOG); }
"nlinlog"           { TOKEN(ID_NLINLOG); }
"binomial"          { TOKEN(ID_BINOMIAL); }
"Scheduled"|"ScheduledFiring" { TOKEN(ID_SCHEDULED); }
"ImmediateFiring"   { TOKEN(ID_IMMEDIATE); }
"DeterministicFiring" { TOKEN(ID_DETERMINISTIC); }
"POW"|"pow"         { TOKEN(ID_POW); }
"d"                 { TOKEN(ID_DERIVATIVE); }
"d2"                { TOKEN(ID_DERIVATIVE_TWO); }
"min"|"MIN"         { TOKEN(ID_MIN); }
"max"|"MAX"         { TOKEN(ID_MAX); }
"atan"|"ATAN"       { TOKEN(ID_ATAN); }
"tan"|"TAN"         { TOKEN(ID_TAN); }
"asin"|"ASIN"       { TOKEN(ID_ASIN); }
"sin"|"SIN"         { TOKEN(ID_SIN); }
"acos"|"ACOS"       { TOKEN(ID_ACOS); }
"cos"|"COS"         { TOKEN(ID_COS); }
"abs"|"ABS"         { TOKEN(ID_ABS); }
"sqrt"|"SQRT"       { TOKEN(ID_SQRT); }
"sqr"|"SQR"         { TOKEN(ID_SQR); }
"floor"|"FLOOR"     { TOKEN(ID_FLOOR); }
"ceil"|"CEIL"       { TOKEN(ID_CEIL); }
"log"|"LOG"         { TOKEN(ID_LOG); }
"exp"|"EXP"         { TOKEN(ID_EXP); }
"log10"|"LOG10"     { TOKEN(ID_LOG10); }
"PRED"              { TOKEN(ID_PRED); }
"SUCC"              { TOKEN(ID_SUCC); }
"SUBSTR"            { TOKEN(ID_SUBSTR); }
"CONCAT"            { TOKEN(ID_CONCAT); }
"LENGTH"            { TOKEN(ID_LENGTH); }

"//"[^\n]*\n        { yyless(yyleng - 1); }
"//"[^\n]*          { function_lexerr("Unexpected end-of-file in comment"); LEX_ERROR_TOKEN(); }

"@{"[^@]*"}@"       { TEXT_TOKEN(ID_REGEX, yytext, yyleng); }
[A-Za-z_][A-Za-z0-9_]* { TEXT_TOKEN(ID_STRING, yytext, yyleng); }
\"[A-Za-z0-9_()\[\]:\-]+\" { TEXT_TOKEN(ID_QSTRING, yytext + 1, yyleng - 2); }

{DIG}+              {
                      errno = 0;
                      char* end = nullptr;
                      const long v = std::strtol(yytext, &end, 10);
                      if (errno == ERANGE || v > INT_MAX) {
                        function_lexerr("integer out of range: %s ", yytext);
                        LEX_ERROR_TOKEN();
                      }
                      function_lval.ival = static_cast<int>(v);
                      TOKEN(ID_INTEGER);
                    }
{DIG}+"."{DIG}*{EXPO}?|"."{DIG}+{EXPO}?|{DIG}+{EXPO} {
                      function_lval.dval = std::strtod(yytext, nullptr);
                      TOKEN(ID_DOUBLE);
                    }

[ \t\r]+            { }
\n                  { ++function_LineNr; }
.                   { function_lexerr("illegal character: %c ", yytext[0]); LEX_ERROR_TOKEN(); }

%%

namespace vesk::functions {

namespace {
YY_BUFFER_STATE currentBuffer = nullptr;
}

void prepareStringParse(const char* text, size_t length) {
  finishStringParse();
  currentBuffer = function__scan_bytes(text, static_cast<int>(length));
  BEGIN(INITIAL);
}

void prepareStringParse(const char* text) { prepareStringParse(text, std::strlen(text)); }

void finishStringParse() {
  if (currentBuffer == nullptr) return;
  function__delete_buffer(currentBuffer);
  currentBuffer = nullptr;
}

namespace {

// The first two tokens the scanner reads in name.
std::pair<int, int> firstTokens(const std::string& name) {
  // Scanning would take the buffer of a parse under way.
  if (currentBuffer != nullptr) throw vesk::exc::Exc(VESK_HERE, "a name may not be scanned while a text is parsed");
  prepareStringParse(name.data(), name.size());
  const int first = function_lex();
  const int second = first == 0 || first == FN_FUNCTION_error ? first : function_lex();
  finishStringParse();
  parse_detail::tokenTexts.clear();
  parse_detail::pendingError = nullptr;
  return {first, second};
}

}  // namespace

NameReading nameReading(const std::string& name) {
  const auto [first, second] = firstTokens(name);
  NameReading reading{nullptr, first == FN_ID_STRING && second == 0};
  // One word of the text's own, and the end; d and d2 alone are names.
  if (first == 0 || first == FN_FUNCTION_error || first == FN_ID_STRING || first == FN_ID_DERIVATIVE ||
      first == FN_ID_DERIVATIVE_TWO || second != 0)
    return reading;
  reading.reservedRole =
      first == FN_ID_INTEGER || first == FN_ID_DOUBLE ? "a number in function texts" : "the name of a function";
  return reading;
}

const char* reservedWordRole(const std::string& name) { return nameReading(name).reservedRole; }

bool readsAsName(const std::string& name) { return nameReading(name).readsAsName; }

}  // namespace vesk::functions
