/*
 * Stamps the content's files on every request and loads them again only when the stamps differ
 * from those of the last load.
 */
#include "scenes/play_content_cache.h"

#include <memory>
#include <system_error>

#include "platform/engine/world.h"

namespace sb {

PlayContentCache& PlayContentCache::Of(World& world) {
  if (auto* cache = world.Services().Get<PlayContentCache>()) return *cache;
  return world.Services().Add<PlayContentCache>(std::make_unique<PlayContentCache>());
}

// The reference is to the cached value itself, which a later reload overwrites.
const PlayContent& PlayContentCache::Get(const std::filesystem::path& directory,
                                         const std::filesystem::path& levelsFile) {
  // Taken before the load, so a file written during it differs at the next call and is read again.
  std::vector<Stamp> now = StampsOf(directory, levelsFile);
  if (!content_ || now != stamps_) {
    content_ = PlayContent::Load(directory, levelsFile);
    // Stored only once the load has returned: if it throws, the old stamps stay beside the old
    // content.
    stamps_ = std::move(now);
  }
  return *content_;
}

std::vector<PlayContentCache::Stamp> PlayContentCache::StampsOf(
    const std::filesystem::path& directory, const std::filesystem::path& levelsFile) {
  std::vector<Stamp> stamps;
  for (const std::filesystem::path& file : PlayContent::FilesOf(directory, levelsFile).All()) {
    Stamp s{file, std::nullopt, 0};
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(file, ec);
    // On an error the time stays empty, so a file that appears later changes its stamp.
    if (!ec) s.Written = written;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec) s.Size = size;
    stamps.push_back(std::move(s));
  }
  return stamps;
}

}  // namespace sb
