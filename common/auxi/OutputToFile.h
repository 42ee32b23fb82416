// Writes an object into a named file through one of its output members.
#pragma once

#include <fstream>
#include <ostream>
#include <string>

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
// vesk::exc::Exc naming it.
template <class T>
void outputToFile(const std::string& fileName, const MembOut<T>& out) {
  std::ofstream file(fileName, std::ios::out | std::ios::trunc);
  if (!file.is_open()) throw vesk::exc::Exc(VESK_HERE, "Could not write to the file: " + fileName + "\n");
  (out.object->*out.member)(file);
  file.close();
}

}  // namespace vesk::aux
