/*
 * Implements a base exception that stores a position and a message, and kinds that differ mainly
 * in the name they return from getExcName. what() and output() both give file:line: name: message,
 * through the virtual getters, so a new kind only has to override those.
 */
#include "common/exc/Exc.h"

#include <cstdio>
#include <ostream>

namespace vesk::exc {

// Keeps the file pointer without copying the text, so it must outlive the exception; VESK_HERE
// passes a pointer into a string literal.
Exc::Exc(const FileLine& where, const std::string& msg) : file_(where.file), line_(where.line), msg_(msg) {}

// The description is not copied: the copy builds its own at its first what().
Exc::Exc(const Exc& other) : std::exception(other), file_(other.file_), line_(other.line_), msg_(other.msg_) {}

Exc& Exc::operator=(const Exc& other) {
  file_ = other.file_;
  line_ = other.line_;
  msg_ = other.msg_;
  // Without this, what() would go on returning the description of the old contents.
  desc_.clear();
  return *this;
}

Exc::~Exc() = default;

// The text is built here and not in the constructor, where the virtual getExcName() would still
// resolve to the base version. The returned pointer holds until the exception is assigned to or
// destroyed.
const char* Exc::what() const noexcept {
  if (desc_.empty()) {
    try {
      char line[16];
      std::snprintf(line, sizeof line, "%d", line_);
      desc_ = std::string(file_ ? file_ : "") + ":" + line + ": " + getExcName() + ": " + getMsg();
    } catch (...) {
      return "exception (out of memory while describing it)";
    }
  }
  return desc_.c_str();
}

std::string Exc::getExcName() const { return "Exception"; }

std::string Exc::getMsg() const { return msg_; }

void Exc::output(std::ostream& os) const {
  os << (file_ ? file_ : "") << ":" << line_ << ": " << getExcName() << ": " << getMsg();
}

std::ostream& operator<<(std::ostream& os, const Exc& e) {
  e.output(os);
  return os;
}

std::string ParseExc::getExcName() const { return "Parse exception"; }
std::string InterruptExc::getExcName() const { return "Interrupted"; }
std::string CheckNetExc::getExcName() const { return "Net check exception"; }
std::string BoundedExc::getExcName() const { return "Boundedness exception"; }
std::string ZeroDivisionExc::getExcName() const { return "Division by zero"; }
std::string WriteExc::getExcName() const { return "Write exception"; }
std::string NoFreeDDNodesExc::getExcName() const { return "DD Exception"; }

TimeoutExc::TimeoutExc(const FileLine& where, int seconds) : Exc(where, "after " + std::to_string(seconds) + " sec") {}

std::string TimeoutExc::getExcName() const { return "Timeout"; }

}  // namespace vesk::exc

namespace vesk::functions {

DomainErrorException::DomainErrorException(const FileLine& where)
    : Exc(where, "Error: argument out of function's domain") {}

std::string DomainErrorException::getExcName() const { return "DomainErrorException"; }

}  // namespace vesk::functions
