/*
 * Moves bytes between the stream's two fixed buffers and the descriptor, retrying calls that a
 * signal interrupts.
 */
#include "app/fd_stream_buf.h"

#include <unistd.h>

#include <cerrno>

namespace sb {

FdStreamBuf::int_type FdStreamBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  for (;;) {
    const ssize_t n = ::read(fd_, in_.data(), in_.size());
    if (n > 0) {
      setg(in_.data(), in_.data(), in_.data() + n);
      return traits_type::to_int_type(*gptr());
    }
    if (n < 0 && errno == EINTR) continue;
    // End of input and a read error look alike to the stream.
    return traits_type::eof();
  }
}

bool FdStreamBuf::Flush() {
  const char* p = pbase();
  while (p < pptr()) {
    const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
  }
  // Reached only once all pending bytes are out; the whole buffer is free again.
  setp(out_.data(), out_.data() + out_.size());
  return true;
}

FdStreamBuf::int_type FdStreamBuf::overflow(int_type c) {
  if (!Flush()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  // Called with eof, this is a mere flush, and not_eof keeps its success from reading as failure.
  return traits_type::not_eof(c);
}

int FdStreamBuf::sync() {
  return Flush() ? 0 : -1;
}

}  // namespace sb
