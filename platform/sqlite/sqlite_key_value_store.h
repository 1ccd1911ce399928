#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/store/key_value_store.h"

namespace sb {

struct SqliteConnection;  // the open database and its statements, private to the source

// The saved progress on disk: one SQLite file in WAL mode. Every value is kept in memory from
// the moment the store opens, so reads never touch the disk; writes wait in a list of pending
// changes until `Save` commits them in one transaction. A crash loses only what was written
// since the last `Save`.
class SqliteKeyValueStore : public KeyValueStore {
 public:
  // Never fails: a file that is unreadable or not ours is renamed to
  // "<file>.corrupt-<timestamp>" and a fresh store takes its place; if no file can be created
  // at all, the store lives in memory for this run (and says so in the log).
  static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& file);

  ~SqliteKeyValueStore() override;
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const override;
  void SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  // Commits every pending change durably. On a disk error the changes stay pending, so the
  // next `Save` tries again and nothing written is dropped while the game runs.
  void Save() override;
  std::optional<int> FindInt(std::string_view key) const override;
  std::optional<std::string> FindString(std::string_view key) const override;

  void OnWorldShutdown(World& world) override;

  const std::filesystem::path& File() const { return file_; }
  // False when the store fell back to memory because no file could be opened or created.
  bool IsPersistent() const { return connection_ != nullptr; }
  // Changes written since the last successful `Save`: what a crash would lose.
  std::size_t PendingChanges() const { return pending_.size() + (clearPending_ ? 1 : 0); }

 private:
  using Value = std::variant<int, std::string>;

  explicit SqliteKeyValueStore(std::filesystem::path file);

  void Write(std::string_view key, std::optional<Value> value);
  // Writes the pending changes in one transaction; returns the SQLite result code.
  int Commit();
  // Moves the unusable file aside and continues in a fresh one (or in memory, if none can be
  // made).
  void ReplaceBrokenFile(const std::string& reason);
  std::string Describe(std::string_view what) const;

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  // nullopt marks a deleted key.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  bool clearPending_ = false;
  std::unique_ptr<SqliteConnection> connection_;  // null when the store lives in memory only
};

}  // namespace sb
