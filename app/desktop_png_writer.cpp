/*
 * Encodes pixels into a PNG in memory, then puts it on disk with POSIX calls. Write checks the
 * size itself to give that failure its own message; after that, an empty result from Encode means
 * the encoder failed.
 */
#include "app/desktop_png_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace sb {
namespace {

bool Fits(int width, int height, const std::vector<std::uint8_t>& rgba) {
  // Widened before multiplying, so large sizes do not overflow int. A 2x3 picture needs 2 * 3 * 4
  // = 24 bytes.
  return width > 0 && height > 0 &&
         rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

void Append(void* context, void* data, int size) {
  auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> DesktopPngWriter::Encode(int width, int height,
                                                   const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> out;
  if (!Fits(width, height, rgba)) return out;
  if (!stbi_write_png_to_func(Append, &out, width, height, 4, rgba.data(), width * 4)) out.clear();
  return out;
}

std::string DesktopPngWriter::Write(const std::filesystem::path& path, int width, int height,
                                    const std::vector<std::uint8_t>& rgba) {
  if (!Fits(width, height, rgba)) return "the picture has no pixels or the wrong number of them";
  const std::vector<std::uint8_t> bytes = Encode(width, height, rgba);
  if (bytes.empty()) return "cannot encode the picture";
  // Written to a new file of our own, then renamed over the name: a symbolic or hard link
  // planted under that name is replaced, and what it points at is never written.
  std::string temporary = path.string() + ".XXXXXX";
  // Fills in the X's in place. The file sits in the target's directory, since rename cannot cross
  // file systems.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return "cannot write " + path.string() + ": " + std::strerror(errno);
  // mkostemp creates the file readable by its owner alone; this opens it to other readers.
  bool written = ::fchmod(fd, 0644) == 0;
  // write may take only part: of 10 bytes, a first call taking 6 leaves done at 6 and the next
  // offers 4.
  for (std::size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  // close comes first in the expression so that the descriptor is released even after a failed
  // write.
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    // Copied before unlink, which may change errno.
    const std::string reason = std::strerror(errno);
    ::unlink(temporary.c_str());
    return "cannot write " + path.string() + ": " + reason;
  }
  return {};
}

}  // namespace sb
