/*
 * Gives tests a directory that lives as long as its TempDir object, whole-file reading and
 * writing, and the lookup of the shared folder.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelvor::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kelvor-test-XXXXXX").string();
  // mkdtemp replaces the six X in place, so tmpl holds the real name only afterwards.
  if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code remove_all reports failures without throwing, which would end the program
  // in a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write " + name);
  out << text;
}

std::filesystem::path sharedDir() {
  std::filesystem::path source = std::getenv("KELVOR_SOURCE_DIR") ? std::getenv("KELVOR_SOURCE_DIR") : ".";
  std::filesystem::path shared = source / ".." / "shared";
  std::error_code ec;
  // A shared folder without mcc counts as absent.
  return std::filesystem::is_directory(shared / "mcc", ec) ? shared : std::filesystem::path();
}

}  // namespace kelvor::test
