// Arbitrary bytes as the store file: opening must never crash, and whatever was found, the
// store that comes back must keep what is written to it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/log.h"
#include "platform/sqlite/sqlite_key_value_store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& WorkDirectory() {
  // The lambda runs once per process, on the first call, so all inputs share one directory. The
  // sink it sets drops every log message, since damaged files would otherwise fill the fuzzer's
  // output.
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "sb_store_fuzz_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    sb::Log::SetSink([](sb::LogLevel, std::string_view) {});
    return fs::path(pattern);
  }();
  return dir;
}

void Require(bool condition) {
  // Trapping kills the process, which the fuzzer reports as a crash; unlike assert, it also works
  // with NDEBUG defined.
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& dir = WorkDirectory();
  // Whatever the previous input left behind goes first, so a failure depends on this input's bytes
  // alone.
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  const fs::path file = dir / "store.db";
  // The stream is a temporary: it is flushed and closed at the end of this statement, before Open
  // reads the file.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    auto store = sb::SqliteKeyValueStore::Open(file);
    Require(store != nullptr);
    for (const auto& entry : {"Curreny", "SelectedBus"}) (void)store->GetInt(entry);
    store->SetInt("fuzz", 42);
    store->SetString("fuzz text", "value");
    store->Save();
    Require(store->GetInt("fuzz") == 42);
    Require(store->IsPersistent());
  }
  // The first store's scope has ended, so these values have to come from the file.
  auto reopened = sb::SqliteKeyValueStore::Open(file);
  Require(reopened->GetInt("fuzz") == 42);
  Require(reopened->GetString("fuzz text") == "value");
  return 0;
}
