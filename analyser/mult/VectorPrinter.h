// Writes result vectors over the state index. One printer serves a whole
// run; it sets its precision only while it writes, so other users of the
// stream keep theirs.
#pragma once

#include <ios>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "analyser/auxi/StreamWrapper.h"

namespace kelvor::mult {

template <class V>
class VectorPrinter_ {
 public:
  VectorPrinter_(std::shared_ptr<kelvor::aux::StreamWrapper> stream, bool enabled, unsigned int precision,
                 unsigned int offset)
      : enabled(enabled), precision(precision), offset(offset), stream(std::move(stream)) {}
  VectorPrinter_(const VectorPrinter_&) = delete;
  VectorPrinter_& operator=(const VectorPrinter_&) = delete;
  virtual ~VectorPrinter_() = default;

  // Nothing unless enabled; the label is used by the LaTeX form only.
  virtual void print(V const& vector, std::string label) = 0;

  // Some printouts must show whatever the options say.
  void setEnabled(bool on) { enabled = on; }
  bool isEnabled() const { return enabled; }

 protected:
  // The stream in general notation at the printer's precision while it
  // lives; the stream's own settings afterwards.
  class Scope {
   public:
    explicit Scope(const VectorPrinter_& printer)
        : os(printer.stream->os()), saved_(os.precision(printer.precision)), flags_(os.flags()) {
      os.unsetf(std::ios_base::floatfield);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() {
      os.precision(saved_);
      os.flags(flags_);
    }

    std::ostream& os;

   private:
    std::streamsize saved_;
    std::ios_base::fmtflags flags_;
  };

  bool enabled;
  unsigned int precision;
  unsigned int offset;
  std::shared_ptr<kelvor::aux::StreamWrapper> stream;
};

}  // namespace kelvor::mult
