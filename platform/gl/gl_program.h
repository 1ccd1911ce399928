#pragma once

#include <map>
#include <string>

namespace sb {

// A linked GL shader program and the locations of its uniforms, looked up once by name.
// Needs a current context from construction to destruction.
class GlProgram {
 public:
  // Throws std::runtime_error naming `what` with the driver's log when a stage fails.
  GlProgram(const char* vertex, const char* fragment, const std::string& what);
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  void Use() const;
  int Uniform(const char* name);
  unsigned Id() const { return program_; }

 private:
  unsigned program_ = 0;
  std::map<std::string, int, std::less<>> uniforms_;
};

}  // namespace sb
