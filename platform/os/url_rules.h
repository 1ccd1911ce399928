#pragma once

#include <string>
#include <string_view>

namespace sb {

// Which addresses may leave the game. Every address the game opens with the system or fetches
// over the network passes through here, whether it came from our own settings or from the
// cross-promotion feed (outside input). Headless and desktop share these rules so that tests
// see exactly what a player's machine would do.
class UrlRules {
 public:
  struct Decision {
    bool Allowed = false;
    std::string Target;  // what to hand on: the address itself, or its web form
    std::string Reason;  // why it was refused
  };

  static constexpr std::size_t kMaxLength = 2048;
  static constexpr std::string_view kStoreScheme = "market";

  // An address to open with the system: https, http, or the store's own scheme. A store address
  // ("market://details?id=…") becomes `storeWebBase` followed by its path and query, e.g.
  // "<base>details?id=…"; with an empty base it is kept as it is.
  static Decision ForOpening(std::string_view url, std::string_view storeWebBase = "");
  // An address to download from: https only, plus http when `allowInsecure`.
  static Decision ForFetching(std::string_view url, bool allowInsecure);
};

}  // namespace sb
