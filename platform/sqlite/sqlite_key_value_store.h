#pragma once

#include <chrono>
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
  enum class Access {
    ReadWrite,
    ReadOnly  // another game holds the data directory: read the progress, never write it
  };

  // Never fails. Only a file that is not a store of ours (not a database, failing its
  // integrity check, another schema or format) is renamed to "<file>.corrupt-<timestamp>",
  // with what can still be read of it carried into the fresh store that takes its place. Any
  // other trouble (a full disk, a read-only or locked file, an unreadable companion file)
  // leaves the file where it is: what can be read is played with and saving is retried.
  static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& file,
                                                   Access access = Access::ReadWrite);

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
  std::optional<int> FindInt(std::string_view key) const override;
  std::optional<std::string> FindString(std::string_view key) const override;

  void OnWorldShutdown(World& world) override;
  // While saves fail, tries again now and then by itself, so the progress reaches the disk
  // soon after the fault is gone even if nothing else asks for a save.
  void OnFrameEnd(World& world) override;
  void SetRetryInterval(std::chrono::milliseconds interval) { retryInterval_ = interval; }

  const std::filesystem::path& File() const { return file_; }
  // True while saves reach the file.
  bool IsPersistent() const { return connection_ != nullptr; }
  // False when this run must never write the file: it could not be read at all (writing our
  // defaults over it would destroy what it holds), or another game holds the data directory.
  bool KeepsChanges() const { return keepChanges_; }
  // Changes written since the last successful save: what a crash would lose.
  std::size_t PendingChanges() const { return pending_.size() + (clearPending_ ? 1 : 0); }

 protected:
  // Commits every pending change durably in one transaction. When the file cannot be written
  // the changes stay pending and the next save tries again (reopening the file if need be).
  void SaveNow() override;

 private:
  using Value = std::variant<int, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

  explicit SqliteKeyValueStore(std::filesystem::path file);

  void Write(std::string_view key, std::optional<Value> value);
  // Writes the pending changes in one transaction; returns the SQLite result code.
  int Commit();
  // Opens the file for writing again after it could not be written; true when it can be.
  bool Reconnect();
  // Moves the unusable file aside and continues in a fresh one holding `kept` (what still read
  // of it when `salvaged`, else everything this run holds).
  void ReplaceBrokenFile(const std::string& reason, Values kept, bool salvaged);
  void ReportSaveFailure(const std::string& reason);
  std::string Describe(std::string_view what) const;

  std::filesystem::path file_;
  Values values_;
  // nullopt marks a deleted key.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  bool clearPending_ = false;
  bool keepChanges_ = true;
  bool saveFailing_ = false;
  std::chrono::milliseconds retryInterval_{5000};
  std::chrono::steady_clock::time_point lastAttempt_{};
  std::unique_ptr<SqliteConnection> connection_;  // null while the file cannot be written
};

}  // namespace sb
