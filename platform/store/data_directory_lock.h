#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace sb {

// One game at a time in a data directory: two games saving into one store would each write
// their own idea of the coins over the other's. The first game holds an advisory lock on the
// file "<dir>/game.lock" for its whole life (the system lets go when the process ends, however
// it ends); a later game finds it held and runs without saving.
class DataDirectoryLock {
 public:
  static constexpr const char* kFileName = "game.lock";

  // Takes the lock if no other game holds it. Never fails: when the lock file cannot be made
  // at all (a read-only directory), nobody can hold it and this game goes on as the holder.
  static std::unique_ptr<DataDirectoryLock> Acquire(const std::filesystem::path& directory);

  ~DataDirectoryLock();
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

  // False when another game holds the directory.
  bool IsHeld() const { return held_; }
  // Who holds it, for the message ("process 1234"); empty when unknown.
  const std::string& Holder() const { return holder_; }

 private:
  DataDirectoryLock() = default;

  int fd_ = -1;
  bool held_ = true;
  std::string holder_;
};

}  // namespace sb
