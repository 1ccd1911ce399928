#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace sb {

// Reads newline-terminated lines from a stream without ever holding more than `maxLength`
// bytes of one: the rest of an overlong line is skipped up to its newline, so a runaway
// client cannot exhaust memory and the next line is read normally.
class LineReader {
 public:
  enum class Status { Line, TooLong, End };

  LineReader(std::istream& in, std::size_t maxLength) : in_(in), maxLength_(maxLength) {}

  // The next line (without its newline or a trailing carriage return) in `line`.
  Status Next(std::string& line);

 private:
  std::istream& in_;
  std::size_t maxLength_;
};

}  // namespace sb
