// A fresh directory per test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace kelvor::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::string& name);
void writeFile(const std::string& name, const std::string& text);

// The folder with the contest models and the other shared material, or the
// empty path when it is not there (tests that need it skip then).
std::filesystem::path sharedDir();

}  // namespace kelvor::test
