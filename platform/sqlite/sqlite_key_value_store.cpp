#include "platform/sqlite/sqlite_key_value_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <climits>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include <stdlib.h>

#include "platform/engine/log.h"
#include "platform/sqlite/page_salvage.h"

namespace sb {

namespace {

constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;
// A save that finds the file still held elsewhere gives up quickly: the game must not stall.
constexpr int kRetryBusyTimeoutMs = 250;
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
  Unusable,    // the file is there but is not a sound store of ours: move it aside
  Unavailable  // the file cannot be used now (in use, full disk, read-only, no room to make it)
};

struct Failure {
  FailureKind Kind;
  std::string Reason;
  int Code = 0;  // SQLite's result code, when SQLite gave one
  // A store of ours that is damaged (rather than some other file): worth reading what is left.
  bool Damaged = false;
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

// A full disk, a lock, a permission or an unreadable companion file say nothing about the
// progress the file holds: it stays. Anything else the file itself answers (damage, not a
// database, a schema SQLite cannot even read) means it is not a sound store of ours.
Failure FailureOf(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
    case SQLITE_NOLFS:
      return {FailureKind::Unavailable, ErrorOf(db, rc), rc};
    case SQLITE_CORRUPT:
      return {FailureKind::Unusable, ErrorOf(db, rc), rc, true};
    default:
      return {FailureKind::Unusable, ErrorOf(db, rc), rc};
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

std::optional<Failure> Exec(sqlite3* db, const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return FailureOf(db, rc);
  return std::nullopt;
}

// A database is ours when it holds exactly the entries table at our schema version; an empty
// database (a new or zero-length file) is given the schema when it may be written.
std::optional<Failure> CheckSchema(sqlite3* db, bool writing) {
  auto tables = QueryText(db, "SELECT group_concat(name, ',') FROM sqlite_schema");
  if (const int* rc = std::get_if<int>(&tables)) return FailureOf(db, *rc);
  auto version = QueryText(db, "PRAGMA user_version");
  if (const int* rc = std::get_if<int>(&version)) return FailureOf(db, *rc);

  const std::string& tableNames = std::get<std::string>(tables);
  const std::string& userVersion = std::get<std::string>(version);
  if (tableNames.empty() && userVersion == "0") {
    if (!writing) return std::nullopt;
    return Exec(db, (std::string("BEGIN;") + kCreateSchema + "COMMIT;").c_str());
  }

  auto columns = QueryText(db,
                           "SELECT group_concat(name || ' ' || type || ' ' || \"notnull\" || ' ' "
                           "|| pk, ',') FROM pragma_table_info('entries')");
  if (const int* rc = std::get_if<int>(&columns)) return FailureOf(db, *rc);
  const bool ours =
      tableNames == "entries" && userVersion == std::to_string(kSchemaVersion) &&
      std::get<std::string>(columns) == "key TEXT 1 1,int_value INTEGER 0 0,text_value TEXT 0 0";
  if (!ours) {
    return Failure{FailureKind::Unusable, "not a key-value store (tables: '" + tableNames +
                                              "', version " + userVersion + ")"};
  }
  return std::nullopt;
}

bool IsReadOnly(sqlite3* db) {
  return sqlite3_db_readonly(db, "main") == 1;
}

std::optional<Failure> Verify(sqlite3* db, bool writing) {
  // A read-only file shows at once; a file format too new for us to write shows only once its
  // header has been read, as the same flag.
  const bool readOnlyFile = IsReadOnly(db);
  auto check = QueryText(db, "PRAGMA quick_check(1)");
  if (const int* rc = std::get_if<int>(&check)) return FailureOf(db, *rc);
  if (std::get<std::string>(check) != "ok") {
    return Failure{FailureKind::Unusable, "integrity check failed: " + std::get<std::string>(check),
                   0, true};
  }
  if (writing && !readOnlyFile && IsReadOnly(db)) {
    return Failure{FailureKind::Unusable, "a file format version this game may not write", 0, true};
  }
  return CheckSchema(db, writing && !readOnlyFile);
}

std::optional<Failure> UseWriteAheadLog(sqlite3* db) {
  auto mode = QueryText(db, "PRAGMA journal_mode = WAL");
  if (const int* rc = std::get_if<int>(&mode)) return FailureOf(db, *rc);
  if (std::get<std::string>(mode) != "wal") {
    Log::Warning("Key-value store: write-ahead log unavailable, using journal mode '" +
                 std::get<std::string>(mode) + "'");
    return std::nullopt;
  }
  // Until MakeDurable nothing is synced. All that is written meanwhile is the probe, which
  // writes the version over itself into the log: the file is not touched, a log cut short by a
  // power cut fails its checksums and is dropped, and the first synced commit syncs the log
  // whole, the probe with it. So a start waits for no disk sync.
  return Exec(db, "PRAGMA synchronous = OFF");
}

// A full disk, a lock or a file that refuses writes show only at the first write; finding out
// now means the player's progress is known to be safe, or known to wait in memory.
std::optional<Failure> ProbeWrite(sqlite3* db) {
  if (IsReadOnly(db)) return Failure{FailureKind::Unavailable, "the file is read-only"};
  const std::string probe =
      "BEGIN IMMEDIATE; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
  auto failure = Exec(db, probe.c_str());
  if (failure) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return failure;
}

// A full sync at each commit from here on: a Save that returned survives a crash and a power
// cut.
std::optional<Failure> MakeDurable(sqlite3* db) {
  return Exec(db, "PRAGMA synchronous = FULL");
}

// A commit that fails this way means the file itself went bad (or was moved) while we ran.
bool IsBrokenFile(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return true;
    case SQLITE_READONLY:
      return rc == SQLITE_READONLY || rc == SQLITE_READONLY_DBMOVED;
    default:
      return false;
  }
}

// Reads rows of the entries table into `values`; counts integers too large for us.
class RowReader {
 public:
  explicit RowReader(Values& values) : values_(values) {}
  const std::string& Read(sqlite3_stmt* statement) {
    lastKey_ = std::string(ColumnText(statement, 0));
    if (sqlite3_column_type(statement, 1) == SQLITE_INTEGER) {
      const sqlite3_int64 value = sqlite3_column_int64(statement, 1);
      if (value < INT_MIN || value > INT_MAX) {
        ++outOfRange_;
      } else {
        values_.insert_or_assign(lastKey_, static_cast<int>(value));
      }
    } else {
      values_.insert_or_assign(lastKey_, std::string(ColumnText(statement, 2)));
    }
    return lastKey_;
  }
  void ReportOutOfRange() const {
    if (outOfRange_ > 0) {
      Log::Warning("Key-value store: ignored " + std::to_string(outOfRange_) +
                   " integer value(s) out of range");
    }
  }

 private:
  Values& values_;
  std::string lastKey_;
  int outOfRange_ = 0;
};

std::optional<Failure> Load(sqlite3* db, Values& values) {
  sqlite3_stmt* raw = nullptr;
  int rc =
      sqlite3_prepare_v2(db, "SELECT key, int_value, text_value FROM entries", -1, &raw, nullptr);
  StatementPtr statement(raw);
  if (rc != SQLITE_OK) {
    // A store only read, never written, may have no table yet.
    auto tables = QueryText(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'entries'");
    if (const auto* count = std::get_if<std::string>(&tables); count && *count == "0") {
      return std::nullopt;
    }
    return FailureOf(db, rc);
  }
  RowReader reader(values);
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) reader.Read(statement.get());
  if (rc != SQLITE_DONE) return FailureOf(db, rc);
  reader.ReportOutOfRange();
  return std::nullopt;
}

// Lower bounds past `key` in ever larger steps: just past it, past ever shorter prefixes of
// it, then every later first byte (every first byte when there is no key yet). A scan that
// stopped at a damaged page resumes at the first bound whose rows still read, so mostly the
// rows of the damaged pages are lost.
std::vector<std::string> BoundsAfter(const std::optional<std::string>& key) {
  std::vector<std::string> bounds;
  unsigned firstByte = 1;
  if (key && !key->empty()) {
    bounds.push_back(*key + '\x01');
    for (std::size_t length = key->size(); length > 0; --length) {
      const auto last = static_cast<unsigned char>((*key)[length - 1]);
      if (last == 0xff) continue;
      std::string bound = key->substr(0, length - 1);
      bound += static_cast<char>(last + 1);
      bounds.push_back(std::move(bound));
    }
    firstByte = static_cast<unsigned char>(key->front()) + 2u;
  }
  for (unsigned byte = firstByte; byte <= 0xff; ++byte) {
    bounds.emplace_back(1, static_cast<char>(byte));
  }
  return bounds;
}

// Reads every row of a damaged file that still reads, stepping over the pages that do not.
Values Salvage(sqlite3* db) {
  Values values;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT key, int_value, text_value FROM entries WHERE key >= ?1 "
                         "ORDER BY key",
                         -1, &raw, nullptr) != SQLITE_OK) {
    return values;
  }
  StatementPtr statement(raw);
  RowReader reader(values);
  std::vector<std::string> bounds = BoundsAfter(std::nullopt);
  bounds.insert(bounds.begin(), std::string());
  for (std::size_t next = 0; next < bounds.size();) {
    sqlite3_reset(statement.get());
    if (!BindText(statement.get(), 1, bounds[next])) break;
    std::optional<std::string> last;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) last = reader.Read(statement.get());
    if (rc == SQLITE_DONE) break;
    if (last) {
      bounds = BoundsAfter(last);
      next = 0;
    } else {
      ++next;
    }
  }
  return values;
}

std::optional<Failure> Prepare(Connection& connection) {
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
    if (rc != SQLITE_OK) return FailureOf(db, rc);
  }
  return std::nullopt;
}

void SetCheckpointOnClose(sqlite3* db, bool enabled) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, enabled ? 0 : 1, nullptr);
}

struct AttemptOptions {
  bool Write = true;
  bool Load = true;
  // Keeps the database locked for as long as it is open, so SQLite needs no shared-memory
  // file beside it: the way round a "-shm" file that cannot be opened.
  bool Exclusive = false;
  int BusyTimeoutMs = kBusyTimeoutMs;
};

// What one try at opening the file gave: a connection that can write, what could be read,
// and why it fell short.
struct Attempt {
  std::unique_ptr<Connection> Writer;
  std::optional<Values> Loaded;
  std::optional<Failure> Problem;
  Values Salvaged;  // what still read of a file found broken
};

Attempt TryOpen(const std::filesystem::path& file, AttemptOptions options) {
  Attempt attempt;
  auto connection = std::make_unique<Connection>();
  sqlite3* raw = nullptr;
  const int flags =
      options.Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  connection->Db.reset(raw);
  if (rc != SQLITE_OK) {
    attempt.Problem = FailureOf(raw, rc);
    if (attempt.Problem->Kind == FailureKind::Unusable)
      attempt.Problem->Kind = FailureKind::Unavailable;
    return attempt;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, options.BusyTimeoutMs);
  // Closing a connection folds the write-ahead log into the file. A file we reject, or only
  // read, is left exactly as we found it, so that only happens once the file has passed.
  SetCheckpointOnClose(raw, false);
  if (options.Exclusive)
    sqlite3_exec(raw, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);

  attempt.Problem = Verify(raw, options.Write);
  if (!attempt.Problem && options.Load) {
    Values values;
    attempt.Problem = Load(raw, values);
    if (!attempt.Problem) attempt.Loaded = std::move(values);
  }
  if (attempt.Problem) {
    if (attempt.Problem->Kind == FailureKind::Unusable && attempt.Problem->Damaged) {
      // Past its damaged pages (and past a size its header no longer matches) for reading
      // only: this connection writes nothing.
      sqlite3_exec(raw, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
      attempt.Salvaged = Salvage(raw);
      for (auto& [key, value] : PageSalvage::Read(file)) attempt.Salvaged.try_emplace(key, value);
    }
    return attempt;
  }
  if (!options.Write) return attempt;
  for (auto step : {UseWriteAheadLog, ProbeWrite, MakeDurable}) {
    if ((attempt.Problem = step(raw))) return attempt;
  }
  if ((attempt.Problem = Prepare(*connection))) return attempt;
  SetCheckpointOnClose(raw, true);
  attempt.Writer = std::move(connection);
  return attempt;
}

// Another process's lock, or a full disk, is not got round by locking the file ourselves.
bool IsWorthAnExclusiveTry(const Failure& problem) {
  switch (problem.Code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
      return false;
    default:
      return problem.Kind == FailureKind::Unavailable;
  }
}

// Reads a file that cannot be opened where it lies (locked by another program, a directory
// where nothing may be created) from a private copy of it and its write-ahead log.
std::optional<Values> ReadCopy(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::string pattern = (fs::temp_directory_path(error) / "schoolbus-store-XXXXXX").string();
  if (error || mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  const fs::path dir = pattern;
  const fs::path copy = dir / "store.db";
  std::optional<Values> values;
  if (fs::copy_file(file, copy, error) && !error) {
    fs::copy_file(WithSuffix(file, "-wal"), WithSuffix(copy, "-wal"), error);
    values = TryOpen(copy, {.Write = false}).Loaded;
  }
  fs::remove_all(dir, error);
  return values;
}

std::string Names(const Values& values) {
  constexpr std::size_t kNamed = 12;
  std::string names;
  std::size_t count = 0;
  for (const auto& [key, value] : values) {
    if (count++ == kNamed) {
      names += ", ...";
      break;
    }
    if (!names.empty()) names += ", ";
    names += key;
  }
  return names;
}

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path file) : file_(std::move(file)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
  SaveNow();
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::filesystem::path& file,
                                                               Access access) {
  std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(file));
  std::error_code error;
  const bool existed = std::filesystem::exists(std::filesystem::symlink_status(file, error));
  const bool writing = access == Access::ReadWrite;

  Attempt attempt = TryOpen(file, {.Write = writing});
  if (writing && !attempt.Writer && attempt.Problem && IsWorthAnExclusiveTry(*attempt.Problem)) {
    // The shared-memory file may be what stands in the way.
    Attempt exclusive = TryOpen(file, {.Write = true, .Exclusive = true});
    if (exclusive.Writer || !attempt.Loaded) attempt = std::move(exclusive);
  }
  if (attempt.Problem && attempt.Problem->Kind == FailureKind::Unusable) {
    if (writing) {
      store->ReplaceBrokenFile(attempt.Problem->Reason, std::move(attempt.Salvaged), true);
      return store;
    }
    // Only the game that owns the file may move it: this one plays what still reads.
    attempt.Loaded = std::move(attempt.Salvaged);
  }
  if (attempt.Writer) {
    store->connection_ = std::move(attempt.Writer);
    store->values_ = std::move(*attempt.Loaded);
    return store;
  }

  const std::string reason = attempt.Problem ? attempt.Problem->Reason : "read-only";
  std::optional<Values> values = std::move(attempt.Loaded);
  if (!values && existed) values = ReadCopy(file);
  store->keepChanges_ = writing && (values.has_value() || !existed);
  if (!writing) {
    if (values) store->values_ = std::move(*values);
    Log::Error(store->Describe(values ? "is read for this run only; its progress will not be saved"
                                      : "cannot be read (" + reason +
                                            "); progress of this run will not be kept"));
  } else if (values) {
    store->values_ = std::move(*values);
    Log::Error(store->Describe("cannot be written now (" + reason +
                               "); playing with its saved progress, saving will be retried"));
  } else if (!existed) {
    Log::Error(store->Describe("cannot be created (" + reason + "); saving will be retried"));
  } else {
    Log::Error(store->Describe("cannot be read (" + reason + ")") + kNotKept);
  }
  store->saveFailing_ = writing;
  return store;
}

std::string SqliteKeyValueStore::Describe(std::string_view what) const {
  std::string line = "Key-value store '" + file_.string() + "' " + std::string(what);
  // SQLite's integrity reports span several lines; the log gets one.
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

void SqliteKeyValueStore::ReplaceBrokenFile(const std::string& reason, Values kept, bool salvaged) {
  connection_.reset();
  pending_.clear();
  clearPending_ = false;
  auto moved = MoveAside(file_);
  if (const auto* error = std::get_if<std::string>(&moved)) {
    keepChanges_ = false;
    values_ = std::move(kept);
    Log::Error(Describe("is unusable (" + reason + ") and cannot be moved aside (" + *error + ")") +
               kNotKept);
    return;
  }
  std::string line = "is unusable (" + reason + "); moved it to '" +
                     std::get<std::filesystem::path>(moved).string() +
                     "' and started a fresh store";
  if (salvaged && !kept.empty()) {
    line += ", keeping the " + std::to_string(kept.size()) + " entries that still read (" +
            Names(kept) + ")";
  } else if (!kept.empty()) {
    line += " with the " + std::to_string(kept.size()) + " entries this game holds";
  }
  Log::Warning(Describe(line));
  values_ = std::move(kept);
  for (const auto& [key, value] : values_) pending_.insert_or_assign(key, value);
  Attempt fresh = TryOpen(file_, {.Write = true, .Load = false});
  if (fresh.Writer) {
    connection_ = std::move(fresh.Writer);
    if (const int rc = Commit(); rc == SQLITE_OK) {
      pending_.clear();
    } else {
      ReportSaveFailure(ErrorOf(connection_->Db.get(), rc));
      connection_.reset();
    }
  } else {
    saveFailing_ = true;
    Log::Error(Describe("cannot be created (" +
                        (fresh.Problem ? fresh.Problem->Reason : std::string("unknown")) +
                        "); saving will be retried"));
  }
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
  clearPending_ = keepChanges_;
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
  if (keepChanges_) pending_.insert_or_assign(std::string(key), std::move(value));
}

void SqliteKeyValueStore::SaveNow() {
  if (!keepChanges_ || PendingChanges() == 0) return;
  lastAttempt_ = std::chrono::steady_clock::now();
  if (connection_ == nullptr && !Reconnect()) return;
  int rc = Commit();
  if (IsBrokenFile(rc)) {
    // The file went bad under us: keep it for inspection and write everything we hold, not
    // just the latest changes, into a fresh one.
    SetCheckpointOnClose(connection_->Db.get(), false);
    ReplaceBrokenFile(ErrorOf(connection_->Db.get(), rc), values_, false);
    return;
  }
  if (rc != SQLITE_OK) {
    ReportSaveFailure(ErrorOf(connection_->Db.get(), rc));
    // A read-only or vanished file is not written by the same connection later on.
    connection_.reset();
    return;
  }
  pending_.clear();
  clearPending_ = false;
  if (saveFailing_) {
    saveFailing_ = false;
    Log::Info(Describe("is saved again"));
  }
}

bool SqliteKeyValueStore::Reconnect() {
  std::error_code error;
  const bool existed = std::filesystem::exists(std::filesystem::symlink_status(file_, error));
  AttemptOptions options{.Write = true, .Load = false, .BusyTimeoutMs = kRetryBusyTimeoutMs};
  Attempt attempt = TryOpen(file_, options);
  if (!attempt.Writer && attempt.Problem && IsWorthAnExclusiveTry(*attempt.Problem)) {
    options.Exclusive = true;
    attempt = TryOpen(file_, options);
  }
  if (attempt.Problem && attempt.Problem->Kind == FailureKind::Unusable) {
    ReplaceBrokenFile(attempt.Problem->Reason, values_, false);
    return false;
  }
  if (!attempt.Writer) {
    ReportSaveFailure(attempt.Problem ? attempt.Problem->Reason : "unknown");
    return false;
  }
  connection_ = std::move(attempt.Writer);
  // A file made only now (none could be, or the old one went) gets everything, not just the
  // latest changes.
  if (!existed) {
    for (const auto& [key, value] : values_) pending_.insert_or_assign(key, value);
  }
  return true;
}

// One error when saving starts to fail, not one per save: the changes wait in memory and
// each later save tries again.
void SqliteKeyValueStore::ReportSaveFailure(const std::string& reason) {
  if (saveFailing_) return;
  saveFailing_ = true;
  Log::Error(Describe("could not save (" + reason + "); the changes are kept for the next save"));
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
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(c.Db.get())) Run(c.Rollback.get());
  return rc;
}

void SqliteKeyValueStore::OnWorldShutdown(World& /*world*/) {
  Save();
}

void SqliteKeyValueStore::OnFrameEnd(World& /*world*/) {
  if (!saveFailing_ || !keepChanges_ || PendingChanges() == 0) return;
  if (std::chrono::steady_clock::now() - lastAttempt_ < retryInterval_) return;
  Save();  // an open batch holds it back like any other save
}

}  // namespace sb
