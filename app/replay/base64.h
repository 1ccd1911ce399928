#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sb {

// Bytes as text (RFC 4648, with padding), for binary files carried inside a JSON document.
class Base64 {
 public:
  static std::string Encode(std::string_view bytes);
  // nullopt when `text` is not well-formed base64.
  static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace sb
