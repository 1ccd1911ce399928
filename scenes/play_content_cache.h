#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/engine/service.h"
#include "scenes/play_content.h"

namespace sb {

class World;

// The content the "GamePlay" scene was last built from, kept for the world's run: reading and
// checking every file took about as long as building the scene, and a run plays many levels
// from the same files. A file changed on disk since (another size or time of writing), or
// another directory or levels file, is read and checked again, so an edited level plays as
// edited. Made for the world on first use.
class PlayContentCache final : public Service {
 public:
  static PlayContentCache& Of(World& world);

  const PlayContent& Get(const std::filesystem::path& directory,
                         const std::filesystem::path& levelsFile);

 private:
  // What a file on disk was when it was read; a missing file is a stamp too.
  struct Stamp {
    std::filesystem::path File;
    std::optional<std::filesystem::file_time_type> Written;
    std::uintmax_t Size = 0;
    bool operator==(const Stamp&) const = default;
  };
  static std::vector<Stamp> StampsOf(const std::filesystem::path& directory,
                                     const std::filesystem::path& levelsFile);

  std::vector<Stamp> stamps_;
  std::optional<PlayContent> content_;
};

}  // namespace sb
