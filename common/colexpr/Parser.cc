/*
 * Turns colour-expression text into node trees through a scanner and grammar that share global
 * state. parser::parse refuses nested use, opens a ParseSession to reset that state, sets
 * currentBuilder and runs colexpr_parse. Errors met on the way are parked in pendingError by fail
 * and rethrown after colexpr_parse has returned. parseOne then takes the node out of the builder
 * and leaves the builder empty for the next text.
 */
#include "common/colexpr/Parser.h"

#include <climits>
#include <deque>
#include <exception>
#include <utility>

#include "common/auxi/Conversions.h"
#include "common/colexpr/ColexprGrammar.hh"
#include "common/colexpr/ColexprParseState.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"

namespace vesk::colexpr {

namespace parse_detail {

builder* currentBuilder = nullptr;
std::string currentToken;

namespace {

// A deque does not move its elements when it grows at the end, so the pointers keepText returns
// stay valid until the session clears it.
std::deque<std::string> tokenTexts;
std::exception_ptr pendingError;

}  // namespace

const char* keepText(const char* text, std::size_t length) {
  tokenTexts.emplace_back(text, length);
  return tokenTexts.back().c_str();
}

void fail(std::exception_ptr error) {
  // The first error wins, so a later general syntax error cannot hide the cause.
  if (!pendingError) pendingError = std::move(error);
}

bool interrupted() {
  try {
    VESK_POLL_INTERRUPT();
    return false;
  } catch (...) {
    fail(std::current_exception());
    return true;
  }
}

int integerLiteral(const char* text) {
  // The start value -1 makes a failed conversion fail the range test below as well. 2147483647 is
  // accepted, 2147483648 raises.
  long value = -1;
  try {
    value = vesk::aux::toLong(text);
  } catch (const vesk::exc::Exc&) {
    // Beyond the range of long: out of range as well.
  }
  if (value < 0 || value > INT_MAX)
    throw exc::ParseExc(exc::Exc::FileLine{"colexpr", 367},
                        std::string("colexpr: Parse error integer out of range near \"") + text + "\"\n");
  return static_cast<int>(value);
}

}  // namespace parse_detail

namespace {

bool parsing = false;

std::string whenParsing(const std::string& text) { return " when parsing color expression <" + text + ">\n"; }

// Leaves the scanner without input and the token texts released however
// the parse ends.
class ParseSession {
 public:
  ParseSession() {
    parsing = true;
    parse_detail::tokenTexts.clear();
    parse_detail::pendingError = nullptr;
    parse_detail::currentToken.clear();
  }
  ~ParseSession() {
    finishStringParse();
    parse_detail::tokenTexts.clear();
    parse_detail::pendingError = nullptr;
    parse_detail::currentBuilder = nullptr;
    parsing = false;
  }
  ParseSession(const ParseSession&) = delete;
  ParseSession& operator=(const ParseSession&) = delete;
};

colexpr_node parseOne(parser& p, builder& b, const std::string& text) {
  // The destructor runs after the return value has been built, and also when parse throws, so the
  // builder is emptied either way.
  struct Emptied {
    builder& b;
    ~Emptied() {
      b.clear();
      b.resetParam();
    }
  } emptied{b};
  p.parse(text);
  return b.node();
}

}  // namespace

void parser::parse(const std::string& text) {
  // Checked before anything is touched: the running parse owns the scanner.
  if (parsing)
    throw exc::ParseExc(exc::Exc::FileLine{"colexpr_parser", 43},
                        "a colour expression may not be parsed while another is parsed" + whenParsing(text));
  ParseSession session;
  try {
    prepareStringParse(text.c_str());
    parse_detail::currentBuilder = &builder_;
    const int rc = colexpr_parse();
    // Looked at before rc, because the parked error tells the cause while rc only tells that the
    // parse failed.
    if (parse_detail::pendingError) {
      std::exception_ptr error = parse_detail::pendingError;
      parse_detail::pendingError = nullptr;
      std::rethrow_exception(error);
    }
    if (rc != 0)
      throw exc::ParseExc(exc::Exc::FileLine{"colexpr", 367},
                          "colexpr: Parse error  near \"" + parse_detail::currentToken + "\"\n");
  } catch (const exc::InterruptExc&) {
    // Passed on unchanged, so that callers can tell an interrupt or timeout from a ParseExc.
    throw;
  } catch (const exc::TimeoutExc&) {
    throw;
  } catch (const std::exception& e) {
    finishStringParse();
    throw exc::ParseExc(exc::Exc::FileLine{"colexpr_parser", 43}, e.what() + whenParsing(text));
  }
  finishStringParse();
}

colexpr_node col_expr_parser::operator()(const std::string& text) { return parseOne(parser_, builder_, text); }

colexpr_node colexpr_node_parser::operator()(const std::string& text) { return parseOne(parser_, builder_, text); }

}  // namespace vesk::colexpr

// Records the error instead of throwing through the grammar code; parse raises it afterwards with
// the whole text added.
void colexpr_error(const char*) {
  using namespace vesk::colexpr::parse_detail;
  // What went wrong is left out of the message; where it did is kept.
  fail(std::make_exception_ptr(vesk::exc::ParseExc(vesk::exc::Exc::FileLine{"colexpr", 367},
                                                   "colexpr: Parse error  near \"" + currentToken + "\"\n")));
}
