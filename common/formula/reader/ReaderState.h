// What a generated reader (a flex scanner and a bison grammar with a prefix
// of their own) shares with its entry points, and one parse of it. The
// state is process-wide: one parse at a time.
#pragma once

#include <cstdio>
#include <exception>
#include <list>
#include <string>
#include <utility>

#include "common/formula/reader/ExternParser.h"
#include "common/formula/reader/ParseArena.h"
#include "common/formula/reader/ReaderRun.h"

namespace vesk::formula {

template <class Formula>
class ReaderState {
 public:
  virtual ~ReaderState() = default;

  // Forgets what one parse kept; a reader with more state adds its own.
  virtual void clear() {
    currentToken.clear();
    inputName.clear();
    parsedFormulas = nullptr;
    formulas.clear();
    texts.clear();
  }

  const char* keepText(const std::string& text) { return texts.keep(text)->c_str(); }
  Formula* keep(Formula f) { return formulas.keep(std::move(f)); }

  // Runs a grammar action; a failure is recorded, and false tells the
  // action to end the parse.
  template <class Action>
  bool guarded(Action&& action) {
    try {
      action();
      return true;
    } catch (...) {
      failure.record(std::current_exception());
      return false;
    }
  }

  // Text of the token read last; empty at the end of the input.
  std::string currentToken;
  // Content of the quoted string being scanned.
  std::string strBuf;
  ParseArena<std::string> texts;
  ParseArena<Formula> formulas;
  ParseFailure failure;
  // The file being read; empty for a text given as string.
  std::string inputName;
  // The list that receives the formulas of the current parse.
  std::list<Formula>* parsedFormulas = nullptr;
};

// The generated functions and variables of one reader.
struct GeneratedReader {
  int (*parse)();
  // Returns the scanner to its initial state and frees its buffers.
  void (*resetScanner)();
  // A scan buffer over a copy of text, made the scanner's input.
  void (*prepareStringParse)(const char* text);
  FILE** input;
  int* lineNr;
};

// One parse into out. Every way out leaves the reader ready for the next
// one; a failed parse leaves out empty.
template <class Formula>
class ReaderSession {
 public:
  // file: the input, owned from here on, or nullptr for a text. parser: the
  // function parser of the formulas' texts; nullptr keeps the current one.
  ReaderSession(ReaderState<Formula>& state, const GeneratedReader& reader, vesk::functions::FunctionParser* parser,
                std::list<Formula>& out, FILE* file, const char* path)
      : state_(state), reader_(reader), out_(out), run_(reader.resetScanner, state.failure, file) {
    state_.clear();
    state_.inputName = path;
    if (parser != nullptr) externParser = parser;
    out_.clear();
    state_.parsedFormulas = &out_;
    *reader_.lineNr = 1;
    if (file != nullptr) *reader_.input = file;
  }
  ~ReaderSession() { state_.clear(); }
  ReaderSession(const ReaderSession&) = delete;
  ReaderSession& operator=(const ReaderSession&) = delete;

  // The parser's result; a recorded failure is raised first, then check
  // sees the result while the reader still holds the parse's state (its
  // line and last token), and may refuse it by raising.
  template <class Check>
  int run(Check&& check) {
    try {
      const int rc = run_.run(reader_.parse);
      check(rc);
      return rc;
    } catch (...) {
      out_.clear();
      throw;
    }
  }

 private:
  ReaderState<Formula>& state_;
  const GeneratedReader& reader_;
  std::list<Formula>& out_;
  ReaderRun run_;
};

// The formulas of a file; raises Exc at where with notOpened and the path
// when it cannot be opened.
template <class Formula, class Check>
int readFile(ReaderState<Formula>& state, const GeneratedReader& reader, vesk::functions::FunctionParser* parser,
             const char* path, std::list<Formula>& out, const vesk::exc::Exc::FileLine& where, const char* notOpened,
             Check&& check) {
  FILE* file = openReaderFile(path, where, notOpened);
  ReaderSession<Formula> session(state, reader, parser, out, file, path);
  return session.run(check);
}

template <class Formula, class Check>
int readString(ReaderState<Formula>& state, const GeneratedReader& reader, vesk::functions::FunctionParser* parser,
               const std::string& text, std::list<Formula>& out, Check&& check) {
  ReaderSession<Formula> session(state, reader, parser, out, nullptr, "");
  reader.prepareStringParse(text.c_str());
  return session.run(check);
}

// The check of a reader of one formula: ParseExc with what, " not read
// (line: ", the line and ")" when the parse ends without its formula.
template <class Formula>
auto oneFormula(const std::list<Formula>& read, const char* what, const int& line) {
  return [&read, what, &line](int rc) {
    if (rc != 0 || read.empty())
      throw vesk::exc::ParseExc(VESK_HERE, std::string(what) + " not read (line: " + std::to_string(line) + ")");
  };
}

}  // namespace vesk::formula
