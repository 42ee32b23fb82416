%{
// Scanner of the XML subset. Three start states: the tag state (INITIAL,
// also the prolog), the content between tags, and the XML declaration.
// Characters that begin no token are skipped one by one.
#include <climits>
#include <string>

#include "common/exc/Exc.h"
#include "common/xml/xml_globals.h"
#include "common/xml/xml_grammar.hh"

// A read failure (a directory given as file, an I/O error) must not end the
// process; the reader reports it as a failed parse.
[[noreturn]] static void xml_fatal(const char* msg) {
  throw vesk::exc::ParseExc(VESK_HERE, "XML: " + std::string(msg) + "\n");
}
#define YY_FATAL_ERROR(msg) xml_fatal(msg)

// A refill reads all that fits into the buffer. With the default cap of a
// few KiB a token longer than the buffer was scanned again from its start
// after every read, which made long texts and values quadratic.
#define YY_READ_BUF_SIZE INT_MAX

namespace {

int rememberedState = 0;  // the state a declaration returns to

void count() {
  for (int i = 0; i < yyleng; ++i) {
    const char c = yytext[i];
    if (c == '\n') {
      xml_column = 0;
      ++xml_LineNr;
    } else if (c == '\t') {
      xml_column += 8 - xml_column % 8;
    } else {
      ++xml_column;
    }
  }
}

int token(int code) {
  count();
  xml_last_token.assign(yytext, yyleng);
  return code;
}

// A token whose text is part of the lexeme.
int textToken(int code, int skipFront, int skipBack) {
  count();
  xml_last_token.assign(yytext + skipFront, yyleng - skipFront - skipBack);
  xml_lval.text = new std::string(xml_last_token);
  return code;
}

}  // namespace
%}

%option prefix="xml_"
%option noyywrap nounput noinput never-interactive nodefault 8bit

%x CONTENT DECL

WS        [ \t\r\n]
NAMESTART [A-Za-z_\x80-\xFF]
NAME      {NAMESTART}({NAMESTART}|[0-9.\-])*
NUMREF    "&#"[0-9]+";"|"&#x"[0-9a-fA-F]+";"
TEXTREF   {NUMREF}|"&amp;"|"&apos;"|"&gt;"|"&lt;"|"&quot;"

%%

<INITIAL,DECL>\xEF\xBB\xBF|\xFE\xFF|\xFF\xFE  { count(); }
<INITIAL,DECL>{WS}+                           { count(); }
<DECL>"version"{WS}*"="{WS}*(\"1\.[0-9]+\"|'1\.[0-9]+')           { return textToken(VERSION, 0, 0); }
<DECL>"encoding"{WS}*"="{WS}*(\"{NAME}\"|'{NAME}')                 { return textToken(ENCODING, 0, 0); }
<DECL>"standalone"{WS}*"="{WS}*(\"(yes|no)\"|'(yes|no)')           { return textToken(STANDALONE, 0, 0); }
"/"                                           { return token(SLASH); }
"="                                           { return token(EQ); }
">"                                           { BEGIN(CONTENT); return token(CLOSE); }
{NAME}                                        { return textToken(NAME, 0, 0); }
\"([^"&]|{NUMREF})*\"|'([^'&]|{NUMREF})*'     { return textToken(VALUE, 1, 1); }
<DECL>"?>"                                    { BEGIN(rememberedState); return token(DECL_END); }
<*>"<?"[xX][mM][lL]                           { rememberedState = YY_START; BEGIN(DECL); return token(DECL_START); }
<*>"<"{NAME}                                  { BEGIN(INITIAL); return textToken(START, 1, 0); }
<*>"</"                                       { BEGIN(INITIAL); return token(END_START); }
<*>"<!--"([^-]|-[^-])*"-->"                   { return textToken(COMMENT, 0, 0); }
<CONTENT>([^<&\n]|{TEXTREF}|\n[^<&]|\n{NUMREF})+  { return textToken(TEXT, 0, 0); }
<CONTENT>\n|\r\n                              { count(); }
<*>.|\n                                       { count(); }
<*><<EOF>>                                    { xml_last_token.clear(); return 0; }

%%

void xml_scanner_begin(FILE* file) {
  xml_lex_destroy();  // nothing buffered from an earlier document
  xml_in = file;
  rememberedState = INITIAL;
  BEGIN(INITIAL);
}

void xml_scanner_end() { xml_lex_destroy(); }
