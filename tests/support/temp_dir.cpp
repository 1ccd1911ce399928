/*
 * Creates a uniquely named directory on construction and removes its tree on destruction.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace sb::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sb-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // With ec, a failed removal is ignored instead of throwing from the destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace sb::test
