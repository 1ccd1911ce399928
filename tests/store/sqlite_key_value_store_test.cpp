/*
 * Tests the SQLite key-value store against real files: plain reads and writes, survival of a kill,
 * damaged files, and faults that only hinder writing. The fixture gives each test its own
 * directory and collects log lines, so a test can check both what lies on disk and what was
 * reported. Most tests open a store, close it by destroying it, which also saves, and open the
 * file again to see what was kept. Damaged files have to be moved aside byte for byte, while files
 * that are merely blocked must stay in place. Two parameterised suites run one test body over a
 * table of such cases.
 */
#include "platform/sqlite/sqlite_key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "tests/support/file_bytes.h"

namespace sb {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so it is flushed and closed before the function returns and the bytes
// can be read at once.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a file directly, as another program would.
void ExecSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

struct LogLine {
  LogLevel Level;
  std::string Text;
};

// Each test gets a temporary directory and a log sink that appends to lines_. The sink captures
// this fixture, so TearDown has to put the previous one back before the fixture is destroyed.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sb_store_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    file_ = dir_ / "store.db";
    previousSink_ = Log::SetSink([this](LogLevel level, std::string_view text) {
      lines_.push_back({level, std::string(text)});
    });
  }
  void TearDown() override {
    Log::SetSink(previousSink_);
    fs::remove_all(dir_);
  }

  // Lists the stores that were set aside, without their -wal and -shm companions, so that one
  // moved store counts once even when its log moved with it.
  std::vector<fs::path> MovedAside() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("store.db.corrupt-") && !name.ends_with("-wal") &&
          !name.ends_with("-shm")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  std::vector<LogLine> LinesAt(LogLevel level) const {
    std::vector<LogLine> found;
    for (const auto& line : lines_) {
      if (line.Level == level) found.push_back(line);
    }
    return found;
  }

  fs::path dir_;
  fs::path file_;
  std::vector<LogLine> lines_;
  Log::Sink previousSink_;
};

// The keys hold quotes, SQL text, wildcards, parameter markers, text beyond ASCII, outer spaces
// and nothing at all. Each would come back wrong or not at all if keys were pasted into SQL,
// matched as patterns or trimmed.
TEST_F(StoreTest, ValuesSurviveReopenAndKeysAreStoredLiterally) {
  const std::vector<std::string> keys = {
      "Curreny", "it's",           "\"double\" quoted", "Robert'); DROP TABLE entries;--",
      "%_*?[]",  "?1 :name @x $y", "ключ 🚌 バス",       " padded ",
      "",
  };
  {
    auto store = SqliteKeyValueStore::Open(file_);
    ASSERT_TRUE(store->IsPersistent());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Nine keys give the values -4 to 4, so negative numbers and zero are covered too.
      store->SetInt(keys[i], static_cast<int>(i) - 4);
      store->SetString(keys[i] + "#s", "value of " + keys[i]);
    }
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    store->Save();
  }
  auto store = SqliteKeyValueStore::Open(file_);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store->FindInt(keys[i]), static_cast<int>(i) - 4) << keys[i];
    EXPECT_EQ(store->FindString(keys[i] + "#s"), "value of " + keys[i]) << keys[i];
  }
  EXPECT_EQ(store->GetInt("min"), INT_MIN);
  EXPECT_EQ(store->GetInt("max"), INT_MAX);
  // One stored key begins with a percent sign and another with "it", so a lookup by pattern or
  // prefix would wrongly find these two.
  EXPECT_FALSE(store->HasKey("%"));
  EXPECT_FALSE(store->HasKey("it"));
  EXPECT_TRUE(LinesAt(LogLevel::Warning).empty());
  EXPECT_TRUE(MovedAside().empty());
}

TEST_F(StoreTest, OneKindReplacesTheOtherAndReadsFallBackToDefaults) {
  {
    auto store = SqliteKeyValueStore::Open(file_);
    EXPECT_EQ(store->GetInt("absent", 7), 7);
    EXPECT_EQ(store->GetString("absent", "none"), "none");
    EXPECT_FALSE(store->HasKey("absent"));

    store->SetInt("a", 5);
    store->SetString("a", "five");  // replaces the integer at once
    // The key now holds a string, so an integer read gives the caller's default; it neither
    // converts the text nor finds the old 5.
    EXPECT_EQ(store->GetInt("a", -1), -1);
    EXPECT_EQ(store->GetString("a"), "five");
    store->SetString("b", "two");
    store->SetInt("b", 2);
    store->Save();
    store->SetString("b", "not saved yet");
    store->SetInt("b", 3);  // the last write before the save is what counts
  }
  auto store = SqliteKeyValueStore::Open(file_);
  EXPECT_EQ(store->FindInt("a"), std::nullopt);
  EXPECT_EQ(store->FindString("a"), "five");
  EXPECT_EQ(store->FindString("b"), std::nullopt);
  EXPECT_EQ(store->FindInt("b"), 3);
}

TEST_F(StoreTest, DeletionsPersistAndNormalCloseSaves) {
  {
    auto store = SqliteKeyValueStore::Open(file_);
    store->SetInt("keep", 1);
    store->SetInt("drop", 2);
    store->SetString("old", "x");
    store->Save();
    store->DeleteKey("drop");
    // Deleting a key that does not exist has no effect and must not disturb the deletion before
    // it.
    store->DeleteKey("never there");
    EXPECT_FALSE(store->HasKey("drop"));
  }  // no Save: closing the store saves
  {
    auto store = SqliteKeyValueStore::Open(file_);
    EXPECT_TRUE(store->HasKey("keep"));
    EXPECT_FALSE(store->HasKey("drop"));
    // Nothing is saved between DeleteAll and the write that follows, so the store has to keep the
    // order of the two: the old keys go and "after" stays.
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("keep"));
    store->SetInt("after", 9);  // a write after DeleteAll outlives it
    store->Save();
  }
  auto store = SqliteKeyValueStore::Open(file_);
  EXPECT_FALSE(store->HasKey("keep"));
  EXPECT_FALSE(store->HasKey("old"));
  EXPECT_EQ(store->GetInt("after"), 9);
}

// The child process writes and then kills itself, so no destructor runs and the save on closing
// cannot help. Whatever the parent finds afterwards got there through Save alone.
TEST_F(StoreTest, SavedDataSurvivesAProcessKilledRightAfterSave) {
  constexpr int kKeys = 200;
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    auto store = SqliteKeyValueStore::Open(file_);
    for (int i = 0; i < kKeys; ++i) {
      store->SetInt("k" + std::to_string(i), i * 3);
      store->SetString("s" + std::to_string(i), std::string(50, 'a' + i % 26));
      // Saves after i = 19, 39 and so on up to 199, ten times in all. The last one falls on the
      // final key, so all 200 pairs are saved before the kill.
      if (i % 20 == 19) store->Save();
    }
    // A change still pending when the kill comes. The parent makes no claim about this key, only
    // about the saved ones.
    store->SetInt("unsaved", 1);
    kill(getpid(), SIGKILL);
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Makes sure that the child died by the signal and did not leave early through an error or a
  // normal exit.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  auto store = SqliteKeyValueStore::Open(file_);
  ASSERT_TRUE(store->IsPersistent());
  EXPECT_TRUE(MovedAside().empty());
  for (int i = 0; i < kKeys; ++i) {
    ASSERT_EQ(store->FindInt("k" + std::to_string(i)), i * 3) << i;
    ASSERT_EQ(store->FindString("s" + std::to_string(i)), std::string(50, 'a' + i % 26)) << i;
  }
}

TEST_F(StoreTest, SaveThatCannotWriteKeepsTheChangesForTheNextSave) {
  auto store = SqliteKeyValueStore::Open(file_);
  store->SetInt("first", 1);
  store->Save();

  // Another connection holds the write lock for longer than the store waits.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so the
  // store's next save finds it already held.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetInt("second", 2);
  store->Save();
  EXPECT_EQ(LinesAt(LogLevel::Error).size(), 1u);
  // The failed save must neither drop the change nor count it as written; reads go on showing the
  // new value meanwhile.
  EXPECT_GT(store->PendingChanges(), 0u);
  EXPECT_EQ(store->GetInt("second"), 2);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  store->Save();
  EXPECT_EQ(store->PendingChanges(), 0u);
  // Closed before reopening, so the value is read from the file and not from the first store's
  // memory.
  store.reset();
  EXPECT_EQ(SqliteKeyValueStore::Open(file_)->GetInt("second"), 2);
}

// A store file that is not a store of ours, made by `Make` in the test's directory, and how
// many of its entries "key<n>" (each 200 'v's) still read and are carried into the fresh store.
struct BrokenFile {
  // The two bounds default to 0, which means that nothing can be rescued from such a file.
  const char* Name;
  void (*Make)(const fs::path& file);
  std::size_t MinKept = 0;
  std::size_t MaxKept = 0;
};

// The fixed seed gives the same 3000 bytes on every run, so a failure can be repeated.
void RandomBytes(const fs::path& file) {
  std::mt19937 random(42);
  std::string bytes(3000, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  WriteBytes(file, bytes);
}

// The store is closed before the cut, so its rows are in the main file. The values alone come to
// 400 x 200 = 80,000 bytes, so cutting the file in half removes real data and not just spare room.
void TruncatedDatabase(const fs::path& file) {
  {
    auto store = SqliteKeyValueStore::Open(file);
    for (int i = 0; i < 400; ++i)
      store->SetString("key" + std::to_string(i), std::string(200, 'v'));
  }
  fs::resize_file(file, fs::file_size(file) / 2);
}

// A sound SQLite database with a table of some other program, which can only be told from a store
// by looking at its schema.
void ForeignSchema(const fs::path& file) {
  ExecSql(file,
          "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT);"
          "INSERT INTO users (name) VALUES ('someone');");
}

// Has a table named entries, but with just a text key and a blob value. The table's name alone
// therefore does not make a file usable.
void WrongColumns(const fs::path& file) {
  ExecSql(file, "CREATE TABLE entries (key TEXT, value BLOB); PRAGMA user_version = 1;");
}

// A file format version from the future: SQLite reads such a file but refuses to write it.
void MarkUnknownFormat(const fs::path& file) {
  // Opened for both reading and writing, since an output stream opened with out alone would empty
  // the file first.
  std::fstream header(file, std::ios::in | std::ios::out | std::ios::binary);
  // Offset 18 of an SQLite header is the write version, for which 1 and 2 are in use; the
  // character '6' is 54. The read version at offset 19 stays as it was, so the contents can still
  // be read.
  header.seekp(18);
  header.put('6');
}

void UnknownFormatVersion(const fs::path& file) {
  // The store is a temporary that closes, and thereby saves, at the end of this statement, before
  // the header is changed.
  SqliteKeyValueStore::Open(file)->SetString("key1", std::string(200, 'v'));
  MarkUnknownFormat(file);
}

void HeaderOnly(const fs::path& file) {
  // The length is given because the text holds a zero byte of its own: 15 characters plus that
  // zero make 16. Built from the pointer alone, the string would stop at 15.
  WriteBytes(file, std::string("SQLite format 3\0", 16));
}

class BrokenStoreTest : public StoreTest, public ::testing::WithParamInterface<BrokenFile> {};

// Opens each kind of broken file and expects a working store in its place, the original bytes
// under another name, and one warning naming both paths. A second open must then find an ordinary
// store with nothing to report.
TEST_P(BrokenStoreTest, IsMovedAsideKeptAndReplacedByAFreshStore) {
  GetParam().Make(file_);
  // Read before the store touches the file, as the copy moved aside is later compared with it byte
  // for byte.
  const std::string original = test::FileBytes(file_);
  // Some of the Make functions open a store themselves, so whatever they logged is dropped here.
  lines_.clear();

  // Counts the entries that still read and checks each value, so a rescued row with damaged
  // contents fails the test instead of being counted.
  const auto countKept = [](const SqliteKeyValueStore& store) {
    std::size_t count = 0;
    for (int i = 0; i < 400; ++i) {
      if (auto value = store.FindString("key" + std::to_string(i))) {
        EXPECT_EQ(*value, std::string(200, 'v'));
        ++count;
      }
    }
    return count;
  };
  std::size_t kept = 0;
  {
    auto store = SqliteKeyValueStore::Open(file_);
    ASSERT_TRUE(store->IsPersistent());
    kept = countKept(*store);
    EXPECT_GE(kept, GetParam().MinKept);
    EXPECT_LE(kept, GetParam().MaxKept);
    store->SetInt("fresh", 1);
    store->Save();
  }

  const auto aside = MovedAside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(test::FileBytes(aside[0]), original);
  const auto warnings = LinesAt(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].Text.find('\n'), std::string::npos) << warnings[0].Text;
  // The closing quote is part of the search. The moved file's path begins with the same text, and
  // without the quote it could satisfy this check on its own.
  EXPECT_NE(warnings[0].Text.find(file_.string() + "'"), std::string::npos) << warnings[0].Text;
  EXPECT_NE(warnings[0].Text.find(aside[0].string()), std::string::npos) << warnings[0].Text;

  if (kept > 0) {
    EXPECT_NE(warnings[0].Text.find("keeping the " + std::to_string(kept) + " entries"),
              std::string::npos)
        << warnings[0].Text;
  }

  lines_.clear();
  auto reopened = SqliteKeyValueStore::Open(file_);
  EXPECT_EQ(reopened->GetInt("fresh"), 1);
  // The rescued entries have to be in the new file, not only in the memory of the store that
  // rescued them.
  EXPECT_EQ(countKept(*reopened), kept);
  EXPECT_TRUE(lines_.empty());
  EXPECT_EQ(MovedAside().size(), 1u);
}

// The truncated database must keep at least 150 of its 400 entries and lose at least one, as the
// exact number depends on how the rows lie in the file. The one with the unknown format has a
// single entry, which must be kept.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenStoreTest,
    ::testing::Values(BrokenFile{"RandomBytes", RandomBytes},
                      // Half the file is gone; most rows are not.
                      BrokenFile{"TruncatedDatabase", TruncatedDatabase, 150, 399},
                      BrokenFile{"ForeignSchema", ForeignSchema},
                      BrokenFile{"WrongColumns", WrongColumns},
                      BrokenFile{"HeaderOnly", HeaderOnly},
                      BrokenFile{"UnknownFormatVersion", UnknownFormatVersion, 1, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

// Here the file breaks under a store that is already open. The save has to move it aside and write
// a new one holding both the value saved earlier and the pending one.
TEST_F(StoreTest, FileThatTurnsUnwritableWhileOpenIsReplacedWithEverythingTheStoreHolds) {
  auto store = SqliteKeyValueStore::Open(file_);
  store->SetInt("saved", 1);
  store->Save();
  // Moves the log's contents into the main file and empties the log. A newer copy of the first
  // page left in the log could otherwise hide the header change made next.
  ExecSql(file_, "PRAGMA wal_checkpoint(TRUNCATE)");
  MarkUnknownFormat(file_);
  const std::string broken = test::FileBytes(file_);

  store->SetInt("unsaved", 2);
  store->Save();
  ASSERT_EQ(MovedAside().size(), 1u);
  EXPECT_EQ(test::FileBytes(MovedAside()[0]), broken);
  EXPECT_EQ(LinesAt(LogLevel::Warning).size(), 1u);
  EXPECT_EQ(store->PendingChanges(), 0u);
  store.reset();

  store = SqliteKeyValueStore::Open(file_);
  EXPECT_EQ(store->GetInt("saved"), 1);
  EXPECT_EQ(store->GetInt("unsaved"), 2);
}

// Both files are broken within moments of each other, so the names given to the moved files have
// to differ even then.
TEST_F(StoreTest, SecondBrokenFileDoesNotOverwriteTheFirstOneMovedAside) {
  RandomBytes(file_);
  SqliteKeyValueStore::Open(file_).reset();
  WriteBytes(file_, "not a database either, and long enough to be read as one........");
  SqliteKeyValueStore::Open(file_).reset();
  EXPECT_EQ(MovedAside().size(), 2u);
}

// SQLite takes a file of no length as an empty database, so there is nothing to preserve and
// nothing to warn about.
TEST_F(StoreTest, EmptyFileIsANewStoreNotACorruptOne) {
  WriteBytes(file_, "");
  auto store = SqliteKeyValueStore::Open(file_);
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_TRUE(MovedAside().empty());
  EXPECT_TRUE(LinesAt(LogLevel::Warning).empty());
}

// A write-ahead log belongs to the pages of its own database. If a broken file moved away without
// its log, a new file under the old name would find a log that is not its own.
TEST_F(StoreTest, WriteAheadLogOfABrokenFileTravelsWithItAndIsNotReplayedIntoTheFreshStore) {
  {
    // Closing this store puts the 400 entries into the main file, so that the later cut to 4096
    // bytes really loses pages.
    auto store = SqliteKeyValueStore::Open(file_);
    for (int i = 0; i < 400; ++i)
      store->SetString("key" + std::to_string(i), std::string(200, 'v'));
  }
  {
    auto store = SqliteKeyValueStore::Open(file_);
    store->SetString("old", "progress");
    store->Save();
    // Keep the log as a crash would leave it (closing folds it into the file).
    fs::copy_file(dir_ / "store.db-wal", dir_ / "saved-wal");
  }
  fs::resize_file(file_, 4096);  // the log alone cannot make up for the lost pages
  const std::string broken = test::FileBytes(file_);
  // Put back only after the store has closed and the file has been cut, which leaves the short
  // file beside a log that still holds the last save.
  fs::rename(dir_ / "saved-wal", dir_ / "store.db-wal");
  const std::string log = test::FileBytes(dir_ / "store.db-wal");

  auto store = SqliteKeyValueStore::Open(file_);
  ASSERT_TRUE(store->IsPersistent());
  // Neither the entry in the log nor those from the lost pages may turn up in the new store.
  EXPECT_FALSE(store->HasKey("old"));
  EXPECT_FALSE(store->HasKey("key1"));
  ASSERT_EQ(MovedAside().size(), 1u);
  EXPECT_EQ(test::FileBytes(MovedAside()[0]), broken);  // not rewritten by the attempt to open it
  EXPECT_EQ(test::FileBytes(MovedAside()[0].string() + "-wal"), log);
}

TEST_F(StoreTest, UncreatableFileFallsBackToMemoryAndStillWorks) {
  // A regular file where a directory is needed stops the store from being created, whatever rights
  // the tests run with.
  WriteBytes(dir_ / "plain-file", "x");
  const fs::path impossible = dir_ / "plain-file" / "store.db";

  auto store = SqliteKeyValueStore::Open(impossible);
  EXPECT_FALSE(store->IsPersistent());
  ASSERT_EQ(LinesAt(LogLevel::Error).size(), 1u);
  EXPECT_NE(LinesAt(LogLevel::Error)[0].Text.find(impossible.string()), std::string::npos);
  store->SetInt("coins", 100);
  store->SetString("name", "bus");
  // Saving has nowhere to write here, yet it must do no harm and leave the values readable.
  store->Save();
  EXPECT_EQ(store->GetInt("coins"), 100);
  EXPECT_EQ(store->GetString("name"), "bus");
  EXPECT_EQ(test::FileBytes(dir_ / "plain-file"), "x");
}

}  // namespace
}  // namespace sb

namespace sb {
namespace {

// Files SQLite may not write or create, as a read-only file or directory would refuse them
// to anyone but root (and the tests run as root in CI): the default file system of SQLite,
// with its open narrowed.
class RefusingFileSystem {
 public:
  // WritingTheStore lets the database open for reading only; CreatingFiles refuses new files but
  // leaves existing ones alone.
  enum class Refuse { Nothing, WritingTheStore, CreatingFiles };

  // Copies SQLite's default file system and replaces only its name and its open function.
  // Registering it as the new default means that stores opened from then on use it without being
  // told, so it has to exist before they are opened.
  explicit RefusingFileSystem(fs::path dir) : dir_(std::move(dir)) {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "refusing";
    vfs_.pNext = nullptr;
    vfs_.xOpen = &RefusingFileSystem::Open;
    self_ = this;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~RefusingFileSystem() {
    // Connections opened through this file system keep using vfs_, so they have to be closed
    // before this object goes.
    sqlite3_vfs_unregister(&vfs_);
    self_ = nullptr;
  }
  RefusingFileSystem(const RefusingFileSystem&) = delete;
  RefusingFileSystem& operator=(const RefusingFileSystem&) = delete;

  void Set(Refuse refuse) { refuse_ = refuse; }

 private:
  static int Open(sqlite3_vfs* /*vfs*/, sqlite3_filename name, sqlite3_file* file, int flags,
                  int* outFlags) {
    RefusingFileSystem& self = *self_;
    // SQLite passes a null name for some temporary files. Those, and files outside the test's
    // directory, go through unchanged.
    const bool ours = name != nullptr && fs::path(name).parent_path() == self.dir_;
    if (ours && self.refuse_ == Refuse::WritingTheStore && (flags & SQLITE_OPEN_MAIN_DB) &&
        (flags & SQLITE_OPEN_READWRITE)) {
      // Turns the request into a read-only open instead of failing it. The real open then reports
      // through outFlags that the database cannot be written, as SQLite does when it falls back on
      // a write-protected file.
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    // Only a file that does not exist yet is refused, such as a new log beside the store; one
    // already there still opens.
    if (ours && self.refuse_ == Refuse::CreatingFiles && (flags & SQLITE_OPEN_CREATE) &&
        !fs::exists(name)) {
      return SQLITE_CANTOPEN;
    }
    // The real file system gets its own structure as the first argument, not the altered copy.
    return self.real_->xOpen(self.real_, name, file, flags, outFlags);
  }

  // The open function is a plain C callback that finds its object through this pointer, so only
  // one instance may exist at a time.
  static inline RefusingFileSystem* self_ = nullptr;
  fs::path dir_;
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  Refuse refuse_ = Refuse::Nothing;
};

// Writes stop at the first byte, as on a full disk: a file size limit of one byte.
class FullDisk {
 public:
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the store can handle.
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered. The hard limit stays, so even a process without special
    // rights can raise the soft one again in Lift. The limit holds for every file that the process
    // writes.
    limit.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() { Lift(); }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  // Runs at most once, since the destructor calls it again after a test has already lifted the
  // limit.
  void Lift() {
    if (lifted_) return;
    lifted_ = true;
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
  bool lifted_ = false;
};

// A fault that is not damage, and whether the store can still write once it has worked round
// it on its own.
struct StoreFault {
  // The test body compares this name to choose which fault to set up, so it has to match one of
  // the names used there exactly.
  const char* Name;
  // True if the store stays persistent and logs no error; false if it must report one error and
  // hold its changes until the fault has gone.
  bool WritesAnyway;
};

class StoreFaultTest : public StoreTest, public ::testing::WithParamInterface<StoreFault> {
 protected:
  // The player's progress, saved and closed normally.
  void SaveProgress() {
    auto store = SqliteKeyValueStore::Open(file_);
    store->SetInt("Curreny", 5000);
    store->SetInt("Bus2IsLocked", 0);
  }
};

// Saves progress, sets up one fault and opens the store under it. The old values must read, the
// file must stay where it is, and changes made meanwhile must reach the file once the fault is
// gone.
TEST_P(StoreFaultTest, KeepsTheFilePlaysItsProgressAndSavesOnceTheFaultIsGone) {
  SaveProgress();
  const std::string name = GetParam().Name;
  // Declared before the stores, so it is destroyed after them, while their connections may still
  // need it.
  RefusingFileSystem files(dir_);
  // Optional because the constructor applies the limit at once; it is filled only for the case
  // that needs it, after the progress has been saved.
  std::optional<FullDisk> fullDisk;
  sqlite3* other = nullptr;
  if (name == "FullDisk") fullDisk.emplace();
  if (name == "ReadOnlyFile") files.Set(RefusingFileSystem::Refuse::WritingTheStore);
  if (name == "ReadOnlyDirectory") files.Set(RefusingFileSystem::Refuse::CreatingFiles);
  // A directory under this name cannot be opened as the shared memory file, not even by root.
  if (name == "UnreadableSharedMemoryFile") fs::create_directory(dir_ / "store.db-shm");
  if (name == "LockedByAnotherProgram") {
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
  }
  lines_.clear();

  auto store = SqliteKeyValueStore::Open(file_);
  EXPECT_EQ(store->GetInt("Curreny"), 5000);
  EXPECT_EQ(store->GetInt("Bus2IsLocked", 1), 0);
  EXPECT_TRUE(MovedAside().empty());
  EXPECT_TRUE(fs::exists(file_));
  EXPECT_EQ(store->IsPersistent(), GetParam().WritesAnyway);
  // A fault that the store works round by itself is not worth an error; the others are reported
  // once when it opens.
  EXPECT_EQ(LinesAt(LogLevel::Error).size(), GetParam().WritesAnyway ? 0u : 1u);
  EXPECT_TRUE(LinesAt(LogLevel::Warning).empty());

  store->SetInt("Curreny", 6000);
  store->Save();
  // A second save during the fault with a newer value, so the check at the end shows that 6500 is
  // written and not the earlier 6000.
  store->SetInt("Curreny", 6500);
  store->Save();
  EXPECT_LE(LinesAt(LogLevel::Error).size(), 1u);  // one error, not one per save
  World world;
  // With no waiting time between attempts, the single OnFrameEnd below is enough to make the store
  // try again.
  store->SetRetryInterval(std::chrono::milliseconds(0));

  if (fullDisk) fullDisk->Lift();
  files.Set(RefusingFileSystem::Refuse::Nothing);
  if (other != nullptr) {
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode a connection keeps its lock after COMMIT, so the file is only
    // released for the store once this connection closes.
    sqlite3_close(other);
  }
  // Nothing asks for a save: the store tries again by itself at the end of a frame.
  store->OnFrameEnd(world);
  EXPECT_EQ(store->PendingChanges(), 0u);
  store.reset();

  // The directory stays until the store has closed, so that store had to save in spite of it; the
  // reopened one starts without it.
  if (name == "UnreadableSharedMemoryFile") fs::remove(dir_ / "store.db-shm");
  auto reopened = SqliteKeyValueStore::Open(file_);
  EXPECT_EQ(reopened->GetInt("Curreny"), 6500);
  EXPECT_EQ(reopened->GetInt("Bus2IsLocked", 1), 0);
  EXPECT_TRUE(MovedAside().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, StoreFaultTest,
                         ::testing::Values(StoreFault{"FullDisk", false},
                                           StoreFault{"ReadOnlyFile", false},
                                           StoreFault{"ReadOnlyDirectory", false},
                                           StoreFault{"UnreadableSharedMemoryFile", true},
                                           StoreFault{"LockedByAnotherProgram", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Covers a game that does not own the data directory. It reads the progress and plays on with its
// own changes, but the file keeps the same bytes, even when it is broken.
TEST_F(StoreTest, ReadOnlyAccessReadsTheProgressAndNeverWritesIt) {
  {
    auto store = SqliteKeyValueStore::Open(file_);
    store->SetInt("Curreny", 5000);
  }
  // Read after the writing store has closed, so it already includes the save made on closing.
  const std::string before = test::FileBytes(file_);
  {
    auto store = SqliteKeyValueStore::Open(file_, SqliteKeyValueStore::Access::ReadOnly);
    EXPECT_EQ(store->GetInt("Curreny"), 5000);
    EXPECT_FALSE(store->KeepsChanges());
    store->SetInt("Curreny", 1);
    store->Save();
    EXPECT_EQ(store->GetInt("Curreny"), 1);  // played with in memory
  }
  // Compared after the read-only store has closed, since closing is the moment when an ordinary
  // store would save.
  EXPECT_EQ(test::FileBytes(file_), before);
  EXPECT_EQ(SqliteKeyValueStore::Open(file_)->GetInt("Curreny"), 5000);

  // Only the game that owns the file may set it aside, however broken it looks.
  RandomBytes(file_);
  const std::string broken = test::FileBytes(file_);
  SqliteKeyValueStore::Open(file_, SqliteKeyValueStore::Access::ReadOnly).reset();
  // A store that may write would have moved this file and begun a new one, as the broken-file
  // suite checks with the same random bytes.
  EXPECT_TRUE(MovedAside().empty());
  EXPECT_EQ(test::FileBytes(file_), broken);
}

}  // namespace
}  // namespace sb
