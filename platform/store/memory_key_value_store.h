#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/store/key_value_store.h"

namespace sb {

// A store that lives only in memory, for unit tests. `Save` counts, so a test can see it.
class MemoryKeyValueStore : public KeyValueStore {
 public:
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  void SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override { values_.clear(); }
  std::optional<int> FindInt(std::string_view key) const override;
  std::optional<std::string> FindString(std::string_view key) const override;

  // Saves that reached the store (a batch makes its saves one).
  int SaveCount() const { return saveCount_; }
  // Writes since the last save: what a crash would lose.
  int UnsavedWrites() const { return unsavedWrites_; }

 protected:
  void SaveNow() override {
    ++saveCount_;
    unsavedWrites_ = 0;
  }

 private:
  std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
  int saveCount_ = 0;
  int unsavedWrites_ = 0;
};

}  // namespace sb
