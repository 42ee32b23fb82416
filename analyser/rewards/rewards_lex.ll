%{
// Scanner of rewards files. Longest match; at equal length the earlier rule
// wins: "/*" before expressions, keywords before names, names before
// expressions and expressions before line comments (so "//x" is an
// expression, "// x" a comment, "/*x" an expression and "/* x" a comment).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analyser/rewards/RewardsReaderState.h"
#include "analyser/rewards/rewards.hh"
#include "common/formula/reader/ReaderRun.h"

using namespace kelvor::rewards_parse_impl;

// The scanner's own failures (a read error, a directory given as file, no
// memory for its buffers) end the process with status 2, naming the file.
[[noreturn]] static void scannerFailed(const char* msg) {
  std::fprintf(stderr, "%s", msg);
  if (!inputName.empty()) std::fprintf(stderr, " while reading %s", inputName.c_str());
  std::fprintf(stderr, "\n");
  std::exit(2);
}
#define YY_FATAL_ERROR(msg) scannerFailed(msg)

// Ctrl-C ends a long parse between two tokens.
#define YY_USER_ACTION                             \
  if (vesk::formula::interruptRecorded(failure)) { \
    BEGIN(INITIAL);                                \
    return RW_REWARDS_error;                       \
  }

#define TOKEN(t)           \
  do {                     \
    currentToken = yytext; \
    return RW_##t;         \
  } while (0)

#define TEXT_TOKEN(t)                          \
  do {                                         \
    currentToken.assign(yytext, yyleng);       \
    rewards_lval.text = keepText(currentToken); \
    return RW_##t;                             \
  } while (0)

#define LEX_ERROR(text)      \
  do {                       \
    rewards_lexerr(text);    \
    return RW_REWARDS_error; \
  } while (0)

// Tokens that may span lines still count their line ends.
#define COUNT_LINES() (rewards_LineNr += static_cast<int>(std::count(yytext, yytext + yyleng, '\n')))

namespace {

// A character no token takes, readable in a message.
std::string shown(unsigned char c) {
  if (c >= 0x21 && c < 0x7f) return std::string(1, static_cast<char>(c));
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
  return buffer;
}

}  // namespace
%}

%option prefix="rewards_"
%option noyywrap nounput noinput never-interactive 8bit nodefault

%x COMMENT

EXPR [A-Za-z0-9_#&()*+,\-./<=>\\|!^%]

%%

"/*"                     { BEGIN(COMMENT); }
"rewards"                { TOKEN(REWARDS); }
"endrewards"             { TOKEN(ENDREWARDS); }
\"                       { TOKEN(QUOTE); }
";"                      { TOKEN(SEMICOLON); }
":"                      { TOKEN(COLON); }
"["                      { TOKEN(LBRACKET); }
"]"                      { TOKEN(RBRACKET); }
"{"                      { TOKEN(LBRACE); }
"}"                      { TOKEN(RBRACE); }
[A-Za-z0-9_]+            { TEXT_TOKEN(NAME); }
"@{"[^@]*"}@"            { COUNT_LINES(); TEXT_TOKEN(PATTERN); }
"count("[^)]*")"         { COUNT_LINES(); TEXT_TOKEN(COUNT); }
{EXPR}+                  { TEXT_TOKEN(EXPR); }
"//"[^\n]*               { }
\n                       { ++rewards_LineNr; }
[ \t\r]                  { }
.                        {
                           currentToken = yytext;
                           LEX_ERROR("unexpected character `" + shown(static_cast<unsigned char>(yytext[0])) + "'");
                         }

<COMMENT>"*"+"/"         { BEGIN(INITIAL); }
<COMMENT>\n              { ++rewards_LineNr; }
<COMMENT>[^*\n]+         { }
<COMMENT>"*"+            { }
<COMMENT><<EOF>>         { LEX_ERROR("EOF in comment"); }

<<EOF>>                  { currentToken.clear(); return RW_YYEOF; }

%%

void rewards_lexerr(const std::string& message) {
  BEGIN(INITIAL);
  kelvor::rewards_parse_impl::failure.record(std::make_exception_ptr(vesk::exc::ParseExc(
      vesk::exc::Exc::FileLine{"rewards/rewards_lex", 196},
      message + " (line: " + std::to_string(rewards_LineNr) + ")")));
}

namespace kelvor::rewards_parse_impl {

namespace {
YY_BUFFER_STATE handle = nullptr;
}

void prepareStringParse(const char* text) {
  finishStringParse();
  handle = rewards__scan_string(text);
  rewards__switch_to_buffer(handle);
}

void finishStringParse() {
  if (handle == nullptr) return;
  rewards__delete_buffer(handle);
  handle = nullptr;
}

void resetScanner() {
  finishStringParse();
  BEGIN(INITIAL);
  rewards_lex_destroy();
}

}  // namespace kelvor::rewards_parse_impl
