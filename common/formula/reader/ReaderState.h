// What a generated reader (a flex scanner and a bison grammar with a prefix
// of their own) shares with its entry points, and one parse of it. The
// state is process-wide: one parse at a time.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <list>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/exc/Exc.h"
#include "common/formula/reader/ExternParser.h"
#include "common/formula/reader/FormulaFunctions.h"
#include "common/formula/reader/FormulaNames.h"
#include "common/formula/reader/ParseArena.h"
#include "common/formula/reader/ReaderRun.h"

namespace vesk::formula {

template <class Formula>
class ReaderState {
 public:
  // placesActionFailures: a failure inside a grammar action gets the line,
  // for readers whose callers report their failures without one.
  explicit ReaderState(bool placesActionFailures = false) : placesActionFailures_(placesActionFailures) {}
  virtual ~ReaderState() = default;

  // Forgets what one parse kept; a reader with more state adds its own.
  virtual void clear() {
    currentToken.clear();
    tokenLine = 0;
    keyword_.clear();
    sinceKeyword_ = 0;
    compared_ = false;
    inputName.clear();
    parsedFormulas = nullptr;
    formulas.clear();
    texts.clear();
  }

  const char* keepText(const std::string& text) { return texts.keep(text)->c_str(); }
  Formula* keep(Formula f) { return formulas.keep(std::move(f)); }

  // What the scanner returns, for noteToken.
  enum class TokenKind { keyword, comparison, other };
  // Notes the token the scanner returns: its line and, for a keyword spelled
  // like a name, the keyword itself. A name spelled like a keyword and
  // written bare is read as the keyword: the syntax error then comes at it,
  // or soon after when a comparison follows it.
  void noteToken(const std::string& text, TokenKind kind) {
    tokenLine = lineNr;
    const bool word = kind == TokenKind::keyword && !text.empty() &&
                      (std::isalpha(static_cast<unsigned char>(text[0])) != 0 || text[0] == '_') &&
                      std::all_of(text.begin(), text.end(),
                                  [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; });
    if (word) {
      keyword_ = text;
      sinceKeyword_ = 0;
      compared_ = false;
      return;
    }
    if (keyword_.empty()) return;
    if (++sinceKeyword_ == 1) compared_ = kind == TokenKind::comparison;
    if (sinceKeyword_ > 3) keyword_.clear();
  }
  // What a syntax error adds for such a keyword: that a name spelled so is
  // quoted. Empty unless the error is at the keyword where a name could
  // stand (nameExpected), or within three tokens after a keyword followed by
  // a comparison.
  std::string quoteHint(bool nameExpected) const {
    if (keyword_.empty() || (sinceKeyword_ == 0 ? !nameExpected : !compared_)) return "";
    return " (" + keyword_ + " is a keyword: a name spelled so is written in double quotes, \"" + keyword_ + "\")";
  }

  // Runs a grammar action; a failure is recorded, and false tells the
  // action to end the parse.
  template <class Action>
  bool guarded(Action&& action) {
    try {
      action();
      return true;
    } catch (const vesk::exc::InterruptExc&) {
      failure.record(std::current_exception());
    } catch (const vesk::exc::TimeoutExc&) {
      failure.record(std::current_exception());
    } catch (const vesk::exc::Exc& e) {
      failure.record(placesActionFailures() ? std::make_exception_ptr(placed(e.getMsg())) : std::current_exception());
    } catch (const std::bad_alloc&) {
      failure.record(std::current_exception());
    } catch (const std::exception& e) {
      // A place pattern the regular-expression library refuses, say: a
      // parse error of the text, which its reader reports with the line.
      failure.record(std::make_exception_ptr(placesActionFailures() ? placed(e.what())
                                                                   : vesk::exc::ParseExc(VESK_HERE, e.what())));
    } catch (...) {
      failure.record(std::current_exception());
    }
    return false;
  }

  // The names of the net the formulas are read for; nullptr: any name is
  // taken. Kept from one parse to the next (see NetNamesScope).
  const NetNames* netNames = nullptr;
  // Each raises ParseExc naming the unknown names, if there are any: the
  // places f reads (a function of the text) and the places and transitions
  // an atom names.
  void checkPlacesRead(const vesk::functions::Function& f) const {
    if (netNames != nullptr) refuseUnknownNames(unknownPlacesRead(f, *netNames, currentRegistry()));
  }
  void checkPlace(const std::string& name) const {
    if (netNames != nullptr && !netNames->isPlace(name)) refuseUnknownNames({name});
  }
  void checkPlaces(const vesk::il::ILFormula& f) const {
    if (netNames != nullptr) refuseUnknownNames(unknownPlacesOf(f, *netNames));
  }
  void checkTransition(const std::string& name) const {
    if (netNames != nullptr && !netNames->isTransition(name)) refuseUnknownNames({name});
  }

  // Text of the token read last; empty at the end of the input.
  std::string currentToken;
  // The line of the token noted last (noteToken); 0 before the first.
  int tokenLine = 0;
  // Content of the quoted string being scanned.
  std::string strBuf;
  ParseArena<std::string> texts;
  ParseArena<Formula> formulas;
  ParseFailure failure;
  // The file being read; empty for a text given as string.
  std::string inputName;
  // The line the scanner is on; a new parse starts at 1, and the number
  // stays after the parse for its messages.
  int lineNr = 1;
  // The list that receives the formulas of the current parse.
  std::list<Formula>* parsedFormulas = nullptr;

 protected:
  virtual bool placesActionFailures() const { return placesActionFailures_; }

 private:
  // The message with the line it stopped at.
  vesk::exc::ParseExc placed(std::string message) const {
    message.erase(message.find_last_not_of(" \n\t") + 1);
    message.erase(0, message.find_first_not_of(" \n\t"));
    return vesk::exc::ParseExc(VESK_HERE, message + " (line: " + std::to_string(lineNr) + ")");
  }

  bool placesActionFailures_;
  std::string keyword_;
  int sinceKeyword_ = 0;
  bool compared_ = false;
};

// Makes names the reader's net names for one parse and forgets them after.
template <class Formula>
class NetNamesScope {
 public:
  NetNamesScope(ReaderState<Formula>& state, const NetNames* names) : state_(state) { state_.netNames = names; }
  ~NetNamesScope() { state_.netNames = nullptr; }
  NetNamesScope(const NetNamesScope&) = delete;
  NetNamesScope& operator=(const NetNamesScope&) = delete;

 private:
  ReaderState<Formula>& state_;
};

// The generated functions and variables of one reader.
struct GeneratedReader {
  int (*parse)();
  // Returns the scanner to its initial state and frees its buffers.
  void (*resetScanner)();
  // A scan buffer over a copy of text, made the scanner's input.
  void (*prepareStringParse)(const char* text);
  FILE** input;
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
    state_.lineNr = 1;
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

// The first formula of the text.
template <class Formula, class Check>
Formula readFirst(ReaderState<Formula>& state, const GeneratedReader& reader, vesk::functions::FunctionParser* parser,
                  const std::string& text, Check&& check) {
  std::list<Formula> out;
  readString(state, reader, parser, text, out, check);
  return out.front();
}

// The readers of one formula: ParseExc with what, " not read (line: ", the
// line and ")" when the parse ends without it.
template <class Formula>
auto oneFormula(ReaderState<Formula>& state, const std::list<Formula>& read, const char* what) {
  return [&state, &read, what](int rc) {
    if (rc != 0 || read.empty())
      throw vesk::exc::ParseExc(VESK_HERE,
                                std::string(what) + " not read (line: " + std::to_string(state.lineNr) + ")");
  };
}

// The formula of a file; raises Exc at where with "Could not open the file "
// and the path when it cannot be opened.
template <class Formula>
Formula readOneFile(ReaderState<Formula>& state, const GeneratedReader& reader, vesk::functions::FunctionParser* parser,
                    const char* path, const char* what, const vesk::exc::Exc::FileLine& where) {
  std::list<Formula> read;
  readFile(state, reader, parser, path, read, where, "Could not open the file ", oneFormula(state, read, what));
  return read.front();
}

template <class Formula>
Formula readOneString(ReaderState<Formula>& state, const GeneratedReader& reader,
                      vesk::functions::FunctionParser* parser, const char* text, const char* what) {
  std::list<Formula> read;
  readString(state, reader, parser, text, read, oneFormula(state, read, what));
  return read.front();
}

}  // namespace vesk::formula
