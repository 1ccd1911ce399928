#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace sb {

// A content file that cannot be used; the message names the file, the place in it (the level,
// when there is one) and the field.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads typed fields out of one content file's JSON, failing with a ContentError that says
// "<file>: <where>.<field>: expected <what>".
class ContentReader {
 public:
  using Json = nlohmann::json;

  explicit ContentReader(std::string file) : file_(std::move(file)) {}

  // The parsed file; a missing, oversized or malformed file is a ContentError.
  static Json ReadFile(const std::filesystem::path& file);
  static Json ParseText(const std::string& text, const std::string& fileName);

  const std::string& File() const { return file_; }
  [[noreturn]] void Fail(const std::string& where, const std::string& expected) const;
  // A message of this file's form, for a fault found after reading.
  std::string Message(const std::string& where, const std::string& what) const;

  // Required when `fallback` is empty.
  double Number(const Json& o, const std::string& where, const char* key,
                std::optional<double> fallback, double lo, double hi) const;
  int Int(const Json& o, const std::string& where, const char* key, std::optional<int> fallback,
          int lo, int hi) const;
  bool Bool(const Json& o, const std::string& where, const char* key,
            std::optional<bool> fallback) const;
  std::string String(const Json& o, const std::string& where, const char* key,
                     std::optional<std::string> fallback) const;
  // The field as an array (an empty one when it is absent and not required).
  const Json& Array(const Json& o, const std::string& where, const char* key, bool required) const;
  const Json& Object(const Json& o, const std::string& where, const char* key) const;

 private:
  static std::string Field(const std::string& where, const char* key);

  std::string file_;
};

}  // namespace sb
