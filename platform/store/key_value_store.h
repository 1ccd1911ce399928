#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/service.h"

namespace sb {

// The persistent key-value store of saved progress and settings. Reads take a default; writes
// are visible to later reads at once; `Save` makes everything written so far durable.
// A key holds either an integer or a string; writing one kind replaces the other.
class KeyValueStore : public Service {
 public:
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  virtual void Save() = 0;

  // What is stored under the key, if it is of that kind (for tools and the automation protocol).
  virtual std::optional<int> FindInt(std::string_view key) const = 0;
  virtual std::optional<std::string> FindString(std::string_view key) const = 0;
};

}  // namespace sb
