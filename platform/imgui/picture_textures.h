#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/ui/picture.h"

namespace sb {

// GL textures of the pictures the interface shows, uploaded once each and freed once nothing
// shows the picture any more. Needs a current GL context.
class PictureTextures {
 public:
  // Beyond this many pixels on a side a picture is not uploaded (its image shows its colour).
  static constexpr int kMaxSide = 4096;

  PictureTextures() = default;
  PictureTextures(const PictureTextures&) = delete;
  PictureTextures& operator=(const PictureTextures&) = delete;
  ~PictureTextures();

  // The texture of `picture`, or 0 when it has no usable pixels.
  unsigned Get(const std::shared_ptr<const Picture>& picture);
  // Frees the textures of pictures that are gone.
  void Collect();
  std::size_t Count() const { return textures_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Picture> Owner;
    unsigned Texture = 0;
    std::uint64_t Revision = 0;
  };
  std::map<const Picture*, Entry> textures_;
};

}  // namespace sb
