/*
 * Picks the folder for the game's files and makes sure it exists before returning it. `Choose`
 * only works out a path, from the override or the environment; `Resolve` then normalises it and
 * touches the disk. The environment is read through a function, so the same rules can run on
 * values other than the process's own.
 */
#include "platform/store/data_directory.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace sb {

namespace {

constexpr std::string_view kAppFolder = "schoolbus";

std::optional<std::string> ProcessEnvironment(std::string_view name) {
  // getenv needs a terminated string, which a string_view does not promise, hence the copy.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Base directories from the environment count only when absolute: a relative one would move
// the player's progress with the working directory.
std::optional<std::filesystem::path> AbsoluteFrom(const DataDirectory::Environment& environment,
                                                  std::string_view name) {
  const std::optional<std::string> value = environment(name);
  // Unset, empty and relative all look the same to `Choose`, which moves on to its next source.
  if (!value || value->empty()) return std::nullopt;
  std::filesystem::path path(*value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

std::filesystem::path Choose(std::optional<std::filesystem::path> override,
                             const DataDirectory::Environment& environment) {
  // An override that is given but empty is an error and does not fall back to the environment. A
  // relative one is taken from the working directory: `saves` under /tmp becomes /tmp/saves.
  if (override) {
    if (override->empty()) throw std::runtime_error("Data directory: --data-dir is empty");
    return std::filesystem::absolute(*override);
  }
  // With XDG_DATA_HOME=data and HOME=/home/player, the relative value is passed over and the
  // result is /home/player/.local/share/schoolbus.
  if (auto xdg = AbsoluteFrom(environment, "XDG_DATA_HOME")) return *xdg / kAppFolder;
  if (auto home = AbsoluteFrom(environment, "HOME")) {
    return *home / ".local" / "share" / kAppFolder;
  }
  throw std::runtime_error(
      "Data directory: neither XDG_DATA_HOME nor HOME is set to an absolute path; pass "
      "--data-dir");
}

}  // namespace

std::filesystem::path DataDirectory::Resolve(std::optional<std::filesystem::path> override) {
  return Resolve(std::move(override), ProcessEnvironment);
}

std::filesystem::path DataDirectory::Resolve(std::optional<std::filesystem::path> override,
                                             const Environment& environment) {
  std::filesystem::path directory = Choose(std::move(override), environment).lexically_normal();
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  // `is_directory` resets `error`, so the last test keeps a failure of the check itself from being
  // replaced by not_a_directory.
  if (!error && !std::filesystem::is_directory(directory, error) && !error) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (error) {
    throw std::runtime_error("Data directory '" + directory.string() +
                             "' cannot be created: " + error.message());
  }
  return directory;
}

}  // namespace sb
