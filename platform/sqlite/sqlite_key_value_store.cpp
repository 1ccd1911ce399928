#include "platform/sqlite/sqlite_key_value_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <climits>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/engine/log.h"

namespace sb {

namespace {

constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kNotKept = "; progress of this run will not be kept";

// Exactly one of the two value columns is set; the CHECK keeps a hand-edited file honest.
constexpr const char* kCreateSchema =
    "CREATE TABLE entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL))"
    ") STRICT, WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

using Values = std::map<std::string, std::variant<int, std::string>, std::less<>>;

enum class FailureKind {
  Unusable,     // the file is there but is not a store we can use: move it aside
  InUse,        // another process holds it: leave it alone
  CannotCreate  // there is no file and none can be made
};

struct Failure {
  FailureKind Kind;
  std::string Reason;
};

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

bool BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8) == SQLITE_OK;
}

// Runs a prepared statement to completion and makes it ready for its next use.
int Run(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string UtcTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
  return text.data();
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path result = file;
  result += std::string(suffix);
  return result;
}

// Companion files SQLite keeps next to a database. A stale write-ahead log left beside a fresh
// file would be replayed into it, so they travel with the file they belong to.
constexpr std::array<std::string_view, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

// Renames the file (and its companions) to "<file>.corrupt-<timestamp>", never overwriting an
// earlier one. Returns the new name, or the reason it could not be moved.
std::variant<std::filesystem::path, std::string> MoveAside(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  const fs::path base = WithSuffix(file, ".corrupt-" + UtcTimestamp());
  fs::path aside = base;
  std::error_code error;
  for (int n = 2; fs::exists(fs::symlink_status(aside, error)); ++n) {
    aside = WithSuffix(base, "-" + std::to_string(n));
  }
  fs::rename(file, aside, error);
  if (error) return error.message();
  for (std::string_view suffix : kCompanionSuffixes) {
    const fs::path companion = WithSuffix(file, suffix);
    if (!fs::exists(fs::symlink_status(companion, error))) continue;
    fs::rename(companion, WithSuffix(aside, suffix), error);
    if (error) {
      // The main file is already out of the way; a companion we cannot move must not be
      // replayed into the fresh store either.
      fs::remove(companion, error);
    }
  }
  return aside;
}

}  // namespace

struct SqliteConnection {
  DbPtr Db;
  StatementPtr Upsert;
  StatementPtr Delete;
  StatementPtr Clear;
  StatementPtr Begin;
  StatementPtr Commit;
  StatementPtr Rollback;
};

namespace {

using Connection = SqliteConnection;

std::string ErrorOf(sqlite3* db, int rc) {
  std::string reason = sqlite3_errstr(rc);
  if (db != nullptr && sqlite3_errcode(db) == rc) {
    const std::string message = sqlite3_errmsg(db);
    if (message != reason) reason += ": " + message;
  }
  return reason;
}

Failure FailureOf(sqlite3* db, int rc, bool existed) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {FailureKind::InUse, ErrorOf(db, rc)};
    default:
      return {existed ? FailureKind::Unusable : FailureKind::CannotCreate, ErrorOf(db, rc)};
  }
}

// Runs SQL that returns at most one row and hands back its first column as text.
std::variant<std::string, int> QueryText(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  StatementPtr statement(raw);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(statement.get());
  if (rc == SQLITE_ROW) return std::string(ColumnText(statement.get(), 0));
  if (rc == SQLITE_DONE) return std::string();
  return rc;
}

std::optional<Failure> Exec(sqlite3* db, const char* sql, bool existed) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return FailureOf(db, rc, existed);
  return std::nullopt;
}

// A database is ours when it holds exactly the entries table at our schema version; an empty
// database (a new or zero-length file) is given the schema.
std::optional<Failure> CheckSchema(sqlite3* db, bool existed) {
  auto tables = QueryText(db, "SELECT group_concat(name, ',') FROM sqlite_schema");
  if (const int* rc = std::get_if<int>(&tables)) return FailureOf(db, *rc, existed);
  auto version = QueryText(db, "PRAGMA user_version");
  if (const int* rc = std::get_if<int>(&version)) return FailureOf(db, *rc, existed);

  const std::string& tableNames = std::get<std::string>(tables);
  const std::string& userVersion = std::get<std::string>(version);
  if (tableNames.empty() && userVersion == "0") {
    return Exec(db, (std::string("BEGIN;") + kCreateSchema + "COMMIT;").c_str(), existed);
  }

  auto columns = QueryText(db,
                           "SELECT group_concat(name || ' ' || type || ' ' || \"notnull\" || ' ' "
                           "|| pk, ',') FROM pragma_table_info('entries')");
  if (const int* rc = std::get_if<int>(&columns)) return FailureOf(db, *rc, existed);
  const bool ours =
      tableNames == "entries" && userVersion == std::to_string(kSchemaVersion) &&
      std::get<std::string>(columns) == "key TEXT 1 1,int_value INTEGER 0 0,text_value TEXT 0 0";
  if (!ours) {
    return Failure{FailureKind::Unusable, "not a key-value store (tables: '" + tableNames +
                                              "', version " + userVersion + ")"};
  }
  return std::nullopt;
}

std::optional<Failure> Verify(sqlite3* db, bool existed) {
  if (sqlite3_db_readonly(db, "main") == 1) {
    return Failure{FailureKind::Unusable, "the file is read-only"};
  }
  auto check = QueryText(db, "PRAGMA quick_check(1)");
  if (const int* rc = std::get_if<int>(&check)) return FailureOf(db, *rc, existed);
  if (std::get<std::string>(check) != "ok") {
    return Failure{FailureKind::Unusable,
                   "integrity check failed: " + std::get<std::string>(check)};
  }
  return CheckSchema(db, existed);
}

std::optional<Failure> Configure(sqlite3* db, bool existed) {
  // WAL with a full sync at each commit: a Save that returned survives a crash and a power cut.
  auto mode = QueryText(db, "PRAGMA journal_mode = WAL");
  if (const int* rc = std::get_if<int>(&mode)) return FailureOf(db, *rc, existed);
  if (std::get<std::string>(mode) != "wal") {
    Log::Warning("Key-value store: write-ahead log unavailable, using journal mode '" +
                 std::get<std::string>(mode) + "'");
  }
  return Exec(db, "PRAGMA synchronous = FULL", existed);
}

// Some damage (a header that forbids writing, for one) shows only at the first write; finding
// it now lets the file be replaced before the player's progress is written into it.
std::optional<Failure> ProbeWrite(sqlite3* db, bool existed) {
  const std::string probe =
      "BEGIN IMMEDIATE; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
  return Exec(db, probe.c_str(), existed);
}

bool IsBrokenFile(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_READONLY:
      return true;
    default:
      return false;
  }
}

std::optional<Failure> Load(sqlite3* db, Values& values, bool existed) {
  sqlite3_stmt* raw = nullptr;
  int rc =
      sqlite3_prepare_v2(db, "SELECT key, int_value, text_value FROM entries", -1, &raw, nullptr);
  StatementPtr statement(raw);
  if (rc != SQLITE_OK) return FailureOf(db, rc, existed);
  int skipped = 0;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    std::string key(ColumnText(statement.get(), 0));
    if (sqlite3_column_type(statement.get(), 1) == SQLITE_INTEGER) {
      const sqlite3_int64 value = sqlite3_column_int64(statement.get(), 1);
      if (value < INT_MIN || value > INT_MAX) {
        ++skipped;
        continue;
      }
      values.insert_or_assign(std::move(key), static_cast<int>(value));
    } else {
      values.insert_or_assign(std::move(key), std::string(ColumnText(statement.get(), 2)));
    }
  }
  if (rc != SQLITE_DONE) return FailureOf(db, rc, existed);
  if (skipped > 0) {
    Log::Warning("Key-value store: ignored " + std::to_string(skipped) +
                 " integer value(s) out of range");
  }
  return std::nullopt;
}

std::optional<Failure> Prepare(Connection& connection, bool existed) {
  sqlite3* db = connection.Db.get();
  const std::pair<StatementPtr*, const char*> statements[] = {
      {&connection.Upsert,
       "INSERT INTO entries (key, int_value, text_value) VALUES (?1, ?2, ?3) "
       "ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, "
       "text_value = excluded.text_value"},
      {&connection.Delete, "DELETE FROM entries WHERE key = ?1"},
      {&connection.Clear, "DELETE FROM entries"},
      {&connection.Begin, "BEGIN IMMEDIATE"},
      {&connection.Commit, "COMMIT"},
      {&connection.Rollback, "ROLLBACK"},
  };
  for (const auto& [slot, sql] : statements) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    slot->reset(raw);
    if (rc != SQLITE_OK) return FailureOf(db, rc, existed);
  }
  return std::nullopt;
}

void SetCheckpointOnClose(sqlite3* db, bool enabled) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, enabled ? 0 : 1, nullptr);
}

// Opens the file, checks it is a sound store of ours and loads every entry into `values`.
std::variant<std::unique_ptr<Connection>, Failure> OpenConnection(const std::filesystem::path& file,
                                                                  Values& values) {
  std::error_code error;
  const bool existed = std::filesystem::exists(std::filesystem::symlink_status(file, error));
  auto connection = std::make_unique<Connection>();
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  connection->Db.reset(raw);
  if (rc != SQLITE_OK) return FailureOf(raw, rc, existed);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // Closing a connection folds the write-ahead log into the file. A file we reject is kept for
  // inspection exactly as we found it, so that only happens once the file has passed.
  SetCheckpointOnClose(raw, false);

  for (auto step : {Verify, Configure, ProbeWrite}) {
    if (auto failure = step(raw, existed)) return *failure;
  }
  if (auto failure = Load(raw, values, existed)) {
    values.clear();
    return *failure;
  }
  if (auto failure = Prepare(*connection, existed)) {
    values.clear();
    return *failure;
  }
  SetCheckpointOnClose(raw, true);
  return connection;
}

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path file) : file_(std::move(file)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
  Save();
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::filesystem::path& file) {
  std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(file));
  auto opened = OpenConnection(file, store->values_);
  if (auto* connection = std::get_if<std::unique_ptr<Connection>>(&opened)) {
    store->connection_ = std::move(*connection);
    return store;
  }
  const Failure& failure = std::get<Failure>(opened);
  switch (failure.Kind) {
    case FailureKind::InUse:
      Log::Error(store->Describe("is in use (" + failure.Reason + ")") + kNotKept);
      break;
    case FailureKind::CannotCreate:
      Log::Error(store->Describe("cannot be created (" + failure.Reason + ")") + kNotKept);
      break;
    case FailureKind::Unusable:
      store->ReplaceBrokenFile(failure.Reason);
      break;
  }
  return store;
}

std::string SqliteKeyValueStore::Describe(std::string_view what) const {
  std::string line = "Key-value store '" + file_.string() + "' " + std::string(what);
  // SQLite's integrity reports span several lines; the log gets one.
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

void SqliteKeyValueStore::ReplaceBrokenFile(const std::string& reason) {
  connection_.reset();
  auto moved = MoveAside(file_);
  if (const auto* error = std::get_if<std::string>(&moved)) {
    Log::Error(Describe("is unusable (" + reason + ") and cannot be moved aside (" + *error + ")") +
               kNotKept);
  } else {
    Log::Warning(Describe("is unusable (" + reason + "); moved it to '" +
                          std::get<std::filesystem::path>(moved).string() +
                          "' and started a fresh store"));
    Values none;
    auto fresh = OpenConnection(file_, none);
    if (auto* connection = std::get_if<std::unique_ptr<Connection>>(&fresh)) {
      connection_ = std::move(*connection);
    } else {
      Log::Error(Describe("cannot be created (" + std::get<Failure>(fresh).Reason + ")") +
                 kNotKept);
    }
  }
  pending_.clear();
  clearPending_ = false;
}

int SqliteKeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  return FindInt(key).value_or(defaultValue);
}

void SqliteKeyValueStore::SetInt(std::string_view key, int value) {
  Write(key, Value(value));
}

std::string SqliteKeyValueStore::GetString(std::string_view key,
                                           std::string_view defaultValue) const {
  if (auto value = FindString(key)) return *std::move(value);
  return std::string(defaultValue);
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
  Write(key, Value(std::string(value)));
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
  if (HasKey(key)) Write(key, std::nullopt);
}

void SqliteKeyValueStore::DeleteAll() {
  values_.clear();
  pending_.clear();
  clearPending_ = connection_ != nullptr;
}

std::optional<int> SqliteKeyValueStore::FindInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const int* value = std::get_if<int>(&it->second)) return *value;
  return std::nullopt;
}

std::optional<std::string> SqliteKeyValueStore::FindString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
  return std::nullopt;
}

void SqliteKeyValueStore::Write(std::string_view key, std::optional<Value> value) {
  if (value) {
    values_.insert_or_assign(std::string(key), *value);
  } else if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
  }
  if (connection_ != nullptr) pending_.insert_or_assign(std::string(key), std::move(value));
}

void SqliteKeyValueStore::Save() {
  if (connection_ == nullptr || PendingChanges() == 0) return;
  int rc = Commit();
  if (IsBrokenFile(rc)) {
    // The file went bad under us: keep it for inspection and write everything we hold, not
    // just the latest changes, into a fresh one.
    SetCheckpointOnClose(connection_->Db.get(), false);
    ReplaceBrokenFile(ErrorOf(connection_->Db.get(), rc));
    if (connection_ == nullptr) return;
    for (const auto& [key, value] : values_) pending_.insert_or_assign(key, value);
    rc = Commit();
  }
  if (rc == SQLITE_OK) {
    pending_.clear();
    clearPending_ = false;
  }
}

int SqliteKeyValueStore::Commit() {
  Connection& c = *connection_;
  int rc = Run(c.Begin.get());
  if (rc == SQLITE_OK && clearPending_) rc = Run(c.Clear.get());
  for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
    const auto& [key, value] = *it;
    sqlite3_stmt* statement = value ? c.Upsert.get() : c.Delete.get();
    sqlite3_clear_bindings(statement);  // the unused value column must be NULL
    bool bound = BindText(statement, 1, key);
    if (value) {
      if (const int* number = std::get_if<int>(&*value)) {
        bound = bound && sqlite3_bind_int(statement, 2, *number) == SQLITE_OK;
      } else {
        bound = bound && BindText(statement, 3, std::get<std::string>(*value));
      }
    }
    rc = bound ? Run(statement) : sqlite3_errcode(c.Db.get());
  }
  if (rc == SQLITE_OK) rc = Run(c.Commit.get());
  if (rc == SQLITE_OK) return rc;

  Log::Error(Describe("could not save (" + ErrorOf(c.Db.get(), rc) +
                      "); the changes are kept for the next save"));
  if (!sqlite3_get_autocommit(c.Db.get())) Run(c.Rollback.get());
  return rc;
}

void SqliteKeyValueStore::OnWorldShutdown(World& /*world*/) {
  Save();
}

}  // namespace sb
