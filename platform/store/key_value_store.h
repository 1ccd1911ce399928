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
  // Holds back every `Save` asked for while it lives and makes them one save when it ends, so
  // an action that writes several keys (coins and the bus they bought) is kept whole or not at
  // all, whoever asks for the saves along the way. Batches nest; only the outermost one saves.
  class Batch {
   public:
    explicit Batch(KeyValueStore* store);  // null: nothing to hold
    ~Batch();
    Batch(Batch&& other) noexcept;
    Batch& operator=(Batch&&) = delete;
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    KeyValueStore* store_;
  };

  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Saves now, or at the end of the open batch.
  void Save();

  // What is stored under the key, if it is of that kind (for tools and the automation protocol).
  virtual std::optional<int> FindInt(std::string_view key) const = 0;
  virtual std::optional<std::string> FindString(std::string_view key) const = 0;

 protected:
  // Makes everything written so far durable.
  virtual void SaveNow() = 0;

 private:
  int batchDepth_ = 0;
  bool saveHeld_ = false;
};

}  // namespace sb
