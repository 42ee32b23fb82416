/*
 * Builds the error text for the function library in one of two ways. Classes whose wording is
 * known at construction hand the finished text to Exc; those that carry data mostly pass an empty
 * string and assemble the message in getMsg from their stored fields each time it is asked for.
 * The signature errors extend the text of their base, and the terminal errors share the function
 * text kept by theirs. Symbol codes become readable through printSymbol. Every constructor takes
 * the source location first and forwards it to its base.
 */
#include "common/functions/FunctionExceptions.h"

#include <sstream>

namespace vesk::functions {

namespace {

// Captures what printSymbol writes in a string, so messages can be joined with +. Padding that
// belongs to a name is kept: VALUE gives " VALUE " with its blanks.
std::string symbolText(Symbol::TType code) {
  std::ostringstream out;
  printSymbol(code, out);
  return out.str();
}

}  // namespace

// The message is built from the parameters, not from text_ and position_, because the base is
// initialised before the members and those would still be unset at that point.
ParseException::ParseException(const FileLine& where, const std::string& text, unsigned position)
    : Exc(where, "\nError when parsing function: '" + text + "' at position " + std::to_string(position) + "\n"),
      text_(text),
      position_(position) {}

std::string ParseException::getExcName() const { return "ParseException"; }

InvalidSignatureException::InvalidSignatureException(const FileLine& where)
    : Exc(where, "\nInvalid function signature! \n") {}

std::string InvalidSignatureException::getExcName() const { return "InvaliedSignaturException"; }

InvalidParameterListException::InvalidParameterListException(const FileLine& where,
                                                             const std::vector<std::string>& parameters,
                                                             unsigned position)
    : InvalidSignatureException(where), parameters_(parameters), position_(position) {}

std::string InvalidParameterListException::getExcName() const { return "InvalidParameterList"; }

// Puts the list after the base text, with a blank after each entry. Parameters "x" and "3" with
// position 1 give "invalid parameter list (x 3 ) at position 1"; an empty list gives "()".
std::string InvalidParameterListException::getMsg() const {
  std::string msg = InvalidSignatureException::getMsg() + "\n invalid parameter list (";
  for (const auto& p : parameters_) msg += p + " ";
  return msg + ")" + " at position " + std::to_string(position_) + "\n";
}

InvalidFunctionNameException::InvalidFunctionNameException(const FileLine& where, const std::string& text)
    : InvalidSignatureException(where), text_(text) {}

std::string InvalidFunctionNameException::getExcName() const { return "InvalidFunctionNameException"; }

// Calls the base version by qualified name, since an unqualified call would recurse into this
// override.
std::string InvalidFunctionNameException::getMsg() const {
  return InvalidSignatureException::getMsg() + "\n invalid function name '" + text_ + "'\n";
}

UnresolvedVariableException::UnresolvedVariableException(const FileLine& where, const std::string& name,
                                                         const std::string& function)
    : Exc(where, ""), name_(name), function_(function) {}

std::string UnresolvedVariableException::getExcName() const { return "UnresolvedVariableException"; }

std::string UnresolvedVariableException::getMsg() const {
  return "\nError when computing function  '" + function_ + "'!\n" + "variable: " + name_ + " cannot be resolved\n";
}

ForbiddenOperationException::ForbiddenOperationException(const FileLine& where, Symbol::TType code,
                                                         const std::string& function)
    : Exc(where, ""), code_(code), function_(function) {}

// The kind name differs from the class name, so code that compares kind names has to use this
// string.
std::string ForbiddenOperationException::getExcName() const { return "UnsupportedOperationException"; }

// The function text is whatever the thrower passed; the builder uses "<under build>" when no
// complete function exists yet.
std::string ForbiddenOperationException::getMsg() const {
  return "\nForbidden operation in  function '" + function_ + "'!" + " symbol code: '" + symbolText(code_) +
         "' wrong use in the current context!\n";
}

InvalidArgumentNumberException::InvalidArgumentNumberException(const FileLine& where, Symbol::TType operation,
                                                               int available, int required)
    : Exc(where, ""), operation_(operation), available_(available), required_(required) {}

std::string InvalidArgumentNumberException::getExcName() const { return "InvalidArgumentNumberException"; }

// For an ADD with a single node at hand the text names '+', 1 available argument and 2 required
// ones.
std::string InvalidArgumentNumberException::getMsg() const {
  return "\n Wrong number of arguments to create operation with symbol code '" + symbolText(operation_) +
         "', number of available arguments " + std::to_string(available_) + ", but " + std::to_string(required_) +
         " arguments are required!\n";
}

InvalidPointerException::InvalidPointerException(const FileLine& where)
    : Exc(where, "Error: use of invalid pointer!") {}

std::string InvalidPointerException::getExcName() const { return "InvalidPointerException"; }

CyclicTemplateException::CyclicTemplateException(const FileLine& where, const std::vector<std::string>& chain)
    : Exc(where, ""), chain_(chain) {}

std::string CyclicTemplateException::getExcName() const { return "CyclicTemplateException"; }

// Joins the chain in the order given, with the arrow only between entries: a, b, a becomes
// "a-->b-->a". An empty chain leaves just the heading.
std::string CyclicTemplateException::getMsg() const {
  std::string msg = "Cycle in template instantiation process:\n";
  for (size_t i = 0; i < chain_.size(); ++i) {
    if (i > 0) msg += "-->";
    msg += chain_[i];
  }
  return msg;
}

// Hands the function text to Exc as well as storing it; concrete subclasses still have to supply
// their own getMsg.
NoTerminalException::NoTerminalException(const FileLine& where, const std::string& function)
    : Exc(where, function), function_(function) {}

std::string NoTerminalException::getExcName() const { return "NoTerminalException"; }

NoValueException::NoValueException(const FileLine& where, const std::string& function)
    : NoTerminalException(where, function) {}

std::string NoValueException::getExcName() const { return "NoValueException"; }

// Starts from a one-character string so that the pieces can be appended in place. The text comes
// through function() because the field is private to the base. For "x+1" the result reads "'x+1'
// is not a Value".
std::string NoValueException::getMsg() const {
  std::string msg(1, '\'');
  msg += function();
  msg += "' is not a Value \n";
  return msg;
}

NoVariableException::NoVariableException(const FileLine& where, const std::string& function)
    : NoTerminalException(where, function) {}

std::string NoVariableException::getExcName() const { return "NoVariableException"; }

// Built like NoValueException::getMsg, with the wording for a missing identifier.
std::string NoVariableException::getMsg() const {
  std::string msg(1, '\'');
  msg += function();
  msg += "' is not an identifier \n";
  return msg;
}

DivisionByZeroException::DivisionByZeroException(const FileLine& where) : Exc(where, "Error: division by zero!") {}

std::string DivisionByZeroException::getExcName() const { return "DivisionByZeroException"; }

}  // namespace vesk::functions
