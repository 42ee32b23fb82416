/*
 * Runs one function text through the generated scanner and grammar and hands the builder's result
 * to the parser object. parse() resets the shared globals, opens a ParseSession, gives the scanner
 * its text and switches the builder to stack mode before function_parse() runs. Errors met on the
 * way are only recorded through fail(), and parse() rethrows the first once the generated code is
 * done. The session's destructor then cleans up on success and failure alike.
 */
#include "common/functions/parser/BisonFunctionParser.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/functions/FunctionExceptions.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/parser/FunctionGrammar.hh"
#include "common/functions/parser/FunctionParseState.h"

namespace vesk::functions {

std::string function;
int function_CharNr = 0;
int function_LineNr = 0;
AbstractFunctionBuilder* externBuilder_ = nullptr;

namespace parse_detail {

std::deque<std::string> tokenTexts;
std::exception_ptr pendingError;

// A deque does not move its elements when it grows at the end, so pointers handed out earlier stay
// valid until the texts are cleared.
const char* keepText(const char* text, size_t length) {
  tokenTexts.emplace_back(text, length);
  return tokenTexts.back().c_str();
}

void fail(std::exception_ptr error) {
  // Later errors are often consequences of the first, so they are dropped.
  if (!pendingError) pendingError = std::move(error);
}

}  // namespace parse_detail

namespace {

bool parsing = false;

// Releases the scanner and restores the builder however the parse ends.
class ParseSession {
 public:
  // Reads the stack mode before parse() turns it on, so that the destructor can put the old one
  // back.
  explicit ParseSession(AbstractFunctionBuilder& builder) : builder_(builder), stackMode_(builder.stackMode()) {
    parsing = true;
  }
  ~ParseSession() {
    finishStringParse();
    parse_detail::tokenTexts.clear();
    builder_.setStackMode(stackMode_);
    parsing = false;
  }

 private:
  AbstractFunctionBuilder& builder_;
  bool stackMode_;
};

}  // namespace

FunctionParser::~FunctionParser() = default;

Function* parseFunctionString(FunctionParser& parser, const std::string& text) {
  parser.parse(text);
  return parser.getFunction();
}

void BisonFunctionParser::parse(const std::string& text) {
  // Checked before any global is touched, so a nested call leaves the text, position and tokens of
  // the outer parse intact.
  if (parsing) throw vesk::exc::Exc(VESK_HERE, "a function text may not be parsed while another is parsed: " + text);
  function_LineNr = 0;
  function_CharNr = 0;
  function = text;
  parse_detail::pendingError = nullptr;
  parse_detail::tokenTexts.clear();

  ParseSession session(builder_);
  prepareStringParse(text.data(), text.size());
  externBuilder_ = &builder_;
  builder_.setStackMode(true);
  builder_.reset();
  // A parse abandoned by an exception may have left pending arguments.
  builder_.resetParam();

  const int rc = function_parse();
  // Comes before the test of rc, because the recorded error says more than the general
  // ParseException below.
  if (parse_detail::pendingError) {
    std::exception_ptr error = parse_detail::pendingError;
    parse_detail::pendingError = nullptr;
    std::rethrow_exception(error);
  }
  // A text without an expression (empty, blanks or a comment) builds nothing.
  if (rc != 0 || !builder_.hasFunction()) throw ParseException(VESK_HERE, text, static_cast<unsigned>(function_CharNr));
  function_ = builder_.getFunction();
  symbol_ = builder_.lastSymbol();
}

}  // namespace vesk::functions

void function_error(const char*, ...) {
  using namespace vesk::functions;
  parse_detail::fail(
      std::make_exception_ptr(ParseException(VESK_HERE, function, static_cast<unsigned>(function_CharNr))));
}

void function_lexerr(const char* format, ...) {
  using namespace vesk::functions;
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring call uses up args, so the call that writes the text needs its own copy.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  parse_detail::fail(std::make_exception_ptr(ParseException(VESK_HERE, text, static_cast<unsigned>(function_CharNr))));
}
