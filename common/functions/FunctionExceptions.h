// The failures of the rate-function library. Each class fixes its kind name;
// the ones that carry data compose their message from it.
#pragma once

#include <string>
#include <vector>

#include "common/exc/Exc.h"
#include "common/functions/Symbol.h"

namespace vesk::functions {

// Text that could not be parsed, with the position of the failure. InstantiationException reports
// the same kind name without deriving from this class, so a catch of this type does not cover it.
class ParseException : public vesk::exc::Exc {
 public:
  ParseException(const FileLine& where, const std::string& text, unsigned position);
  std::string getExcName() const override;
  std::string toBeParsed() const { return text_; }
  unsigned position() const { return position_; }

 private:
  std::string text_;
  unsigned position_;
};

// Base of the signature errors: a handler for this type also receives bad parameter lists and bad
// function names, and must therefore come after handlers for those.
class InvalidSignatureException : public vesk::exc::Exc {
 public:
  explicit InvalidSignatureException(const FileLine& where);
  std::string getExcName() const override;
};

// Raised while a signature's parameters are collected. The builder stops at the first one that is
// not an identifier, so the list then ends with the offending entry and the position is its index
// counted from 0: f(x, 3) gives x, 3 and position 1.
class InvalidParameterListException : public InvalidSignatureException {
 public:
  InvalidParameterListException(const FileLine& where, const std::vector<std::string>& parameters, unsigned position);
  std::string getExcName() const override;
  std::string getMsg() const override;
  std::vector<std::string> parameter() const { return parameters_; }
  unsigned position() const { return position_; }

 private:
  std::vector<std::string> parameters_;
  unsigned position_;
};

// The signature does not name a function; the stored text is the rejected signature as printed, or
// empty when there was none.
class InvalidFunctionNameException : public InvalidSignatureException {
 public:
  InvalidFunctionNameException(const FileLine& where, const std::string& text);
  std::string getExcName() const override;
  std::string getMsg() const override;

 private:
  std::string text_;
};

// A variable without a value during evaluation. Name and function are stored as copies, so they
// outlive the expression that failed.
class UnresolvedVariableException : public vesk::exc::Exc {
 public:
  UnresolvedVariableException(const FileLine& where, const std::string& name, const std::string& function);
  std::string getExcName() const override;
  std::string getMsg() const override;
  std::string name() const { return name_; }
  std::string function() const { return function_; }

 private:
  std::string name_;
  std::string function_;
};

// An operation that is not allowed where it was used. The code is kept as well as the text, so
// handlers can test symbol() without parsing the message.
class ForbiddenOperationException : public vesk::exc::Exc {
 public:
  ForbiddenOperationException(const FileLine& where, Symbol::TType code, const std::string& function);
  std::string getExcName() const override;
  std::string getMsg() const override;
  Symbol::TType symbol() const { return code_; }
  std::string function() const { return function_; }

 private:
  Symbol::TType code_;
  std::string function_;
};

// The argument count does not fit the operation. Available may be below or above required, since
// operations with a fixed length also reject longer lists.
class InvalidArgumentNumberException : public vesk::exc::Exc {
 public:
  InvalidArgumentNumberException(const FileLine& where, Symbol::TType operation, int available, int required);
  std::string getExcName() const override;
  std::string getMsg() const override;
  Symbol::TType operation() const { return operation_; }
  // The arguments that were available, not the number required.
  int number() const { return available_; }
  int required() const { return required_; }

 private:
  Symbol::TType operation_;
  int available_;
  int required_;
};

class InvalidPointerException : public vesk::exc::Exc {
 public:
  explicit InvalidPointerException(const FileLine& where);
  std::string getExcName() const override;
};

// Aliases that lead back to a name already passed. The repeated name closes the chain, so an alias
// to itself is stored as two equal entries.
class CyclicTemplateException : public vesk::exc::Exc {
 public:
  CyclicTemplateException(const FileLine& where, const std::vector<std::string>& chain);
  std::string getExcName() const override;
  std::string getMsg() const override;
  // Returns a reference into the exception, valid only while the exception lives; copy it to keep
  // it past the handler.
  const std::vector<std::string>& chain() const { return chain_; }

 private:
  std::vector<std::string> chain_;
};

// Base of the errors about a function that is not the terminal asked for.
class NoTerminalException : public vesk::exc::Exc {
 public:
  NoTerminalException(const FileLine& where, const std::string& function);
  std::string getExcName() const override;
  // Pure again, which keeps this class abstract and forces each concrete error to word its own
  // message.
  std::string getMsg() const override = 0;
  std::string function() const { return function_; }

 private:
  std::string function_;
};

class NoValueException : public NoTerminalException {
 public:
  NoValueException(const FileLine& where, const std::string& function);
  std::string getExcName() const override;
  std::string getMsg() const override;
};

class NoVariableException : public NoTerminalException {
 public:
  NoVariableException(const FileLine& where, const std::string& function);
  std::string getExcName() const override;
  std::string getMsg() const override;
};

class DivisionByZeroException : public vesk::exc::Exc {
 public:
  explicit DivisionByZeroException(const FileLine& where);
  std::string getExcName() const override;
};

}  // namespace vesk::functions
