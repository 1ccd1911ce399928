#pragma once

#include <filesystem>
#include <string>

namespace sb::test {

// Everything in `file`, byte for byte; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& file);

}  // namespace sb::test
