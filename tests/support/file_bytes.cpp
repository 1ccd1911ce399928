/*
 * Copies the raw stream buffer in binary mode, so whitespace and line ends survive unchanged.
 */
#include "tests/support/file_bytes.h"

#include <fstream>
#include <iterator>

namespace sb::test {

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace sb::test
