// Writes an object into a named file through one of its output members.
#pragma once

#include <ostream>
#include <string>

#include "common/auxi/OutputFile.h"
#include "common/exc/Exc.h"

namespace vesk::aux {

template <class T>
struct MembOut {
  using Member = void (T::*)(std::ostream&) const;

  MembOut(const T* object, Member member) : object(object), member(member) {}

  const T* object;
  Member member;
};

// Creates or truncates the file; a file that cannot be opened raises
// vesk::exc::Exc naming it, a write that fails ends the run (OutputFile).
template <class T>
void outputToFile(const std::string& fileName, const MembOut<T>& out) {
  OutputFile file(fileName);
  if (!file.isOpen()) throw vesk::exc::Exc(VESK_HERE, "Could not write to the file: " + fileName + "\n");
  (out.object->*out.member)(file.stream());
  file.close();
}

}  // namespace vesk::aux
