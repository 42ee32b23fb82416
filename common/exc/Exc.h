// The exception family of the whole system. Every raise site passes its own
// position (source base name and line), see VESK_HERE.
#pragma once

#include <exception>
#include <iosfwd>
#include <string>

namespace vesk::exc {

// The base name of a source path: everything after its last '/' or '\'.
constexpr const char* baseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

class Exc : public std::exception {
 public:
  struct FileLine {
    const char* file;
    int line;
  };

  Exc(const FileLine& where, const std::string& msg);
  Exc(const Exc& other);
  Exc& operator=(const Exc& other);
  ~Exc() override;

  const char* what() const noexcept override;
  virtual std::string getExcName() const;
  virtual std::string getMsg() const;
  virtual void output(std::ostream& os) const;

  const char* file() const { return file_; }
  int line() const { return line_; }

 private:
  const char* file_;
  int line_;
  std::string msg_;
  mutable std::string desc_;
};

std::ostream& operator<<(std::ostream& os, const Exc& e);

// Declares a subclass that only names its kind.
#define VESK_EXC_KIND(Name, Base)                                             \
  class Name : public Base {                                                  \
   public:                                                                    \
    Name(const FileLine& where, const std::string& msg) : Base(where, msg) {} \
    std::string getExcName() const override;                                  \
  };

VESK_EXC_KIND(ParseExc, Exc)
VESK_EXC_KIND(InterruptExc, Exc)
VESK_EXC_KIND(CheckNetExc, Exc)
VESK_EXC_KIND(BoundedExc, CheckNetExc)
VESK_EXC_KIND(ZeroDivisionExc, Exc)
VESK_EXC_KIND(WriteExc, Exc)

// Base of exhausted-resource failures; keeps the base kind name.
class NoFreeExc : public Exc {
 public:
  NoFreeExc(const FileLine& where, const std::string& msg) : Exc(where, msg) {}
};

VESK_EXC_KIND(NoFreeDDNodesExc, NoFreeExc)

#undef VESK_EXC_KIND

class TimeoutExc : public Exc {
 public:
  TimeoutExc(const FileLine& where, int seconds);
  std::string getExcName() const override;
};

}  // namespace vesk::exc

namespace vesk::functions {

class DomainErrorException : public vesk::exc::Exc {
 public:
  explicit DomainErrorException(const FileLine& where);
  std::string getExcName() const override;
};

}  // namespace vesk::functions

// The raise site's position, to be passed as the first constructor argument.
#define VESK_HERE (::vesk::exc::Exc::FileLine{::vesk::exc::baseName(__FILE__), __LINE__})
