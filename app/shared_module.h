#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace sb {

// A part of the program built as a shared module beside it, loaded only when needed, so that
// a run that does not need its libraries never loads them. Once loaded, a module stays for the
// life of the process (its libraries keep threads and handlers that must not be unmapped).
class SharedModule {
 public:
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Loads `fileName` from the running program's folder. Throws Error with the loader's reason.
  static std::unique_ptr<SharedModule> Open(const std::string& fileName);
  SharedModule(const SharedModule&) = delete;
  SharedModule& operator=(const SharedModule&) = delete;

  // The module's function `name` of type F; throws Error when it has none.
  template <class F>
  F* Function(const char* name) const {
    return reinterpret_cast<F*>(Find(name));
  }

 private:
  explicit SharedModule(void* handle) : handle_(handle) {}
  void* Find(const char* name) const;

  void* handle_;
};

}  // namespace sb
