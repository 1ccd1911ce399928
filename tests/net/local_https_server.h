#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace sb::test {

// Runs a program from an argument vector and waits for it; its exit status, or -1.
int RunProgram(const std::vector<std::string>& argv);

// A test's own certificate authority and a server certificate for 127.0.0.1 only, made with
// openssl in `dir`.
struct TestCertificates {
  std::string CaFile;
  std::string CertFile;
  std::string KeyFile;
  bool Ok = false;

  static TestCertificates Make(const std::string& dir);
};

// The tests' web server on 127.0.0.1 (HTTPS with the given certificate, or plain HTTP),
// serving the files of a directory. Started by the constructor, stopped by the destructor.
class LocalHttpsServer {
 public:
  struct Options {
    std::string CertFile;  // empty: plain HTTP
    std::string KeyFile;
    std::string DowngradeTo;  // where /downgrade redirects
  };

  LocalHttpsServer(const std::string& root, const Options& options);
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;
  ~LocalHttpsServer();

  bool Running() const { return port_ > 0; }
  int Port() const { return port_; }
  // "https://127.0.0.1:<port><path>" (or http).
  std::string Url(const std::string& path) const;

 private:
  pid_t pid_ = -1;
  int stdinFd_ = -1;
  int port_ = 0;
  bool tls_ = true;
};

}  // namespace sb::test
