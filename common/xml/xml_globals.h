// Process-wide state of the XML scanner and grammar; one document at a time.
// Everything carries the xml_ prefix, apart from the grammar's root.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "common/xml/midi_xml.h"

extern FILE* xml_in;
extern int xml_LineNr;
extern int xml_column;
extern std::string xml_last_token;                   // lexeme of the token returned last
extern std::shared_ptr<vesk::xml::midi_xml> ptRoot;  // root of the last completed document
// The message of the first syntax error of the current parse; empty if none.
extern std::string xml_error_message;

int xml_parse();
int xml_lex();
// Records the parse error at the current position; the argument is not used.
// The grammar then gives up and releases what it had built.
void xml_error(const char* ignored, ...);

// Fresh scanner state (tag state, empty buffers) on the open file, line 1,
// column 0, no error.
void xml_begin(FILE* file);
// Releases the scanner buffers and the grammar's stack blocks.
void xml_end();
void xml_scanner_begin(FILE* file);
void xml_scanner_end();
