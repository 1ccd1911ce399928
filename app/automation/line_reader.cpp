/*
 * Pulls one line at a time straight from the stream's buffer, dropping what it stored once a line
 * passes the limit.
 */
#include "app/automation/line_reader.h"

#include <streambuf>

namespace sb {

LineReader::Status LineReader::Next(std::string& line) {
  line.clear();
  std::streambuf* buf = in_.rdbuf();
  if (!buf) return Status::End;
  bool tooLong = false;
  bool any = false;
  for (;;) {
    const auto c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      // A final line without a newline is still returned; End means that no byte was left.
      if (!any) return Status::End;
      break;
    }
    any = true;
    if (c == '\n') break;
    if (tooLong) continue;
    if (line.size() >= maxLength_) {
      tooLong = true;
      line.clear();
      line.shrink_to_fit();
      continue;
    }
    line.push_back(static_cast<char>(c));
  }
  if (tooLong) return Status::TooLong;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return Status::Line;
}

}  // namespace sb
