#include "app/shared_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace sb {

std::unique_ptr<SharedModule> SharedModule::Open(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw Error("cannot tell where the program is: " + error.message());
  const std::string path = (program.parent_path() / fileName).string();
  // The module's references into the program are bound at once, so a mismatch fails here
  // rather than in the middle of a frame.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* reason = ::dlerror();
    throw Error(reason ? reason : "cannot load " + path);
  }
  return std::unique_ptr<SharedModule>(new SharedModule(handle));
}

void* SharedModule::Find(const char* name) const {
  ::dlerror();
  void* symbol = ::dlsym(handle_, name);
  if (!symbol) throw Error(std::string("the module has no ") + name);
  return symbol;
}

}  // namespace sb
