/*
 * Keeps a map from a picture's address to its GL texture, filled by Get and thinned by Collect.
 * Entries hold weak pointers, so the cache never keeps a picture alive, and an address counts as a
 * match only while its owner is still the same picture.
 */
#include "platform/imgui/picture_textures.h"

#include <epoxy/gl.h>

namespace sb {
namespace {

// GL reads Width × Height × 4 bytes whatever the vector holds, so the size must match exactly: 2 ×
// 2 pixels need 16 bytes.
bool Usable(const Picture& p) {
  return p.Width > 0 && p.Height > 0 && p.Width <= PictureTextures::kMaxSide &&
         p.Height <= PictureTextures::kMaxSide &&
         p.Pixels.size() == static_cast<std::size_t>(p.Width) * p.Height * 4;
}

}  // namespace

PictureTextures::~PictureTextures() {
  for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.Texture);
}

unsigned PictureTextures::Get(const std::shared_ptr<const Picture>& picture) {
  if (!picture) return 0;
  picture->Painted();  // art painted on first use is painted now, when it is first shown
  auto it = textures_.find(picture.get());
  // A new picture at a freed picture's address is another picture.
  if (it != textures_.end() && it->second.Owner.lock() == picture) {
    // A live picture (the bus stand) is drawn again into the same texture.
    if (it->second.Revision != picture->Revision && Usable(*picture)) {
      glBindTexture(GL_TEXTURE_2D, it->second.Texture);
      // Rows are packed without padding; both settings are global GL state that other code may
      // have changed.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture->Width, picture->Height, GL_RGBA,
                      GL_UNSIGNED_BYTE, picture->Pixels.data());
      it->second.Revision = picture->Revision;
    }
    return it->second.Texture;
  }
  if (it != textures_.end()) {
    glDeleteTextures(1, &it->second.Texture);
    textures_.erase(it);
  }
  if (!Usable(*picture)) return 0;
  unsigned texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The default minifying filter expects mipmaps, and without them the texture would count as
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->Width, picture->Height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, picture->Pixels.data());
  textures_[picture.get()] = {picture, texture, picture->Revision};
  return texture;
}

void PictureTextures::Collect() {
  std::erase_if(textures_, [](auto& entry) {
    if (!entry.second.Owner.expired()) return false;
    // Erasing an entry does not free its texture, so it is deleted here first.
    glDeleteTextures(1, &entry.second.Texture);
    return true;
  });
}

}  // namespace sb
