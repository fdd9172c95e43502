/*
 * mkdtemp fills in the XXXXXX in place to make a uniquely named folder. The destructor removes it
 * recursively through the error_code overload, so it never throws.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace quib::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quibtest-XXXXXX").string();
  // A failure throws, so every constructed TempDir has a folder.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path target = path_ / name;
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary);
  out << bytes;
  return target.string();
}

}  // namespace quib::test
