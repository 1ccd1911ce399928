#pragma once

#include <array>
#include <streambuf>

namespace sb {

// A stream buffer over a raw file descriptor, so the protocol can own a descriptor of its own
// (standard output is pointed at standard error while a session runs: a stray print cannot
// corrupt the response stream). Reads return whatever is available; writes go out on sync.
class FdStreamBuf : public std::streambuf {
 public:
  explicit FdStreamBuf(int fd) : fd_(fd) {
    setg(in_.data(), in_.data(), in_.data());
    setp(out_.data(), out_.data() + out_.size());
  }
  FdStreamBuf(const FdStreamBuf&) = delete;
  FdStreamBuf& operator=(const FdStreamBuf&) = delete;
  ~FdStreamBuf() override { sync(); }

 protected:
  int_type underflow() override;
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Flush();

  int fd_;
  std::array<char, 1 << 16> in_{};
  std::array<char, 1 << 16> out_{};
};

}  // namespace sb
