/*
 * Keeps the values in memory and counts the changes made to them. The Get methods go through the
 * Find methods, which answer only when the stored value is of the kind asked for, so `GetInt` on a
 * key holding a string returns the default.
 */
#include "platform/store/memory_key_value_store.h"

namespace sb {

int MemoryKeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  return FindInt(key).value_or(defaultValue);
}

void MemoryKeyValueStore::SetInt(std::string_view key, int value) {
  // Replaces a value of either kind, and counts as a write even when the value stays the same.
  values_.insert_or_assign(std::string(key), value);
  ++unsavedWrites_;
}

std::string MemoryKeyValueStore::GetString(std::string_view key,
                                           std::string_view defaultValue) const {
  if (auto s = FindString(key)) return *s;
  return std::string(defaultValue);
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
  ++unsavedWrites_;
}

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
  // Deleting a missing key is not counted.
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    ++unsavedWrites_;
  }
}

std::optional<int> MemoryKeyValueStore::FindInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  // A stored string gives null here, so it reads as absent although `HasKey` is true.
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return std::nullopt;
}

std::optional<std::string> MemoryKeyValueStore::FindString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::nullopt;
}

}  // namespace sb
