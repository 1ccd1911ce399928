/*
 * Decides whether an address may be opened or fetched, and returns either the text to hand on or
 * the reason for refusal. Both entry points first run Parse, which checks length and characters
 * and splits off a lower-case scheme; they then choose by that scheme. Web addresses end in
 * CheckWeb, which checks host and port. A store address with a web base is rewritten onto that
 * base and parsed again, so the result meets the same rules as a web address given directly.
 * Nothing is kept between calls.
 */
#include "platform/os/url_rules.h"

#include <algorithm>
#include <cctype>

namespace sb {
namespace {

UrlRules::Decision Refuse(std::string reason) {
  return {false, "", std::move(reason)};
}

// Printable ASCII that may stand unescaped in an address. Spaces, control characters, bytes
// above 0x7e and the characters an address never holds raw are refused rather than guessed at.
bool IsAddressCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u <= 0x20 || u >= 0x7f) return false;
  return std::string_view("\"<>\\^`{|}").find(c) == std::string_view::npos;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // signed char can hold.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool IsHostCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

// The authority of a web address: a host name or bracketed IPv6 literal, an optional port, and
// no user information (which only serves to disguise the real host).
std::string CheckAuthority(std::string_view authority) {
  if (authority.empty()) return "no host";
  if (authority.find('@') != std::string_view::npos) return "user information in the address";
  std::string_view host = authority;
  std::string_view port;
  // Colons inside the brackets belong to the host, so the port is looked for only after the
  // closing one: "[::1]:8080" leaves ":8080" as the rest and "8080" as the port.
  if (host.front() == '[') {
    const auto close = host.find(']');
    if (close == std::string_view::npos || close == 1) return "bad IPv6 host";
    for (char c : host.substr(1, close - 1)) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
        return "bad IPv6 host";
    }
    const auto rest = host.substr(close + 1);
    host = host.substr(0, close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return "bad host";
      port = rest.substr(1);
      if (port.empty()) return "empty port";
    }
  } else {
    // The first colon splits host from port, so "a:1:2" gives the port "1:2", which the digit test
    // below refuses.
    const auto colon = host.find(':');
    if (colon != std::string_view::npos) {
      port = host.substr(colon + 1);
      host = host.substr(0, colon);
      if (port.empty()) return "empty port";
    }
    if (host.empty()) return "no host";
    if (host.front() == '-' || host.front() == '.') return "bad host";
    if (!std::all_of(host.begin(), host.end(), IsHostCharacter)) return "bad host";
  }
  if (!port.empty()) {
    // Five digits at most keeps std::stoi from throwing on overflow; "99999" still converts and is
    // then refused by the range.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) {
          return std::isdigit(static_cast<unsigned char>(c));
        })) {
      return "bad port";
    }
    const int value = std::stoi(std::string(port));
    if (value < 1 || value > 65535) return "bad port";
  }
  return "";
}

// Rest points into the text given to Parse, so that text must outlive the result.
struct Parsed {
  std::string Scheme;     // lower case
  std::string_view Rest;  // after "scheme://"
  std::string Error;
};

Parsed Parse(std::string_view url) {
  Parsed p;
  if (url.empty()) {
    p.Error = "empty address";
    return p;
  }
  if (url.size() > UrlRules::kMaxLength) {
    p.Error = "address too long";
    return p;
  }
  if (!std::all_of(url.begin(), url.end(), IsAddressCharacter)) {
    p.Error = "address holds a character that must be escaped";
    return p;
  }
  const auto sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) {
    p.Error = "no scheme";
    return p;
  }
  const auto scheme = url.substr(0, sep);
  if (!std::isalpha(static_cast<unsigned char>(scheme.front())) ||
      !std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      })) {
    p.Error = "bad scheme";
    return p;
  }
  p.Scheme = Lower(scheme);
  p.Rest = url.substr(sep + 3);
  return p;
}

UrlRules::Decision CheckWeb(std::string_view url, const Parsed& p) {
  // Without a path, query or fragment, `end` is npos and the whole rest is taken as the authority.
  const auto end = p.Rest.find_first_of("/?#");
  if (auto error = CheckAuthority(p.Rest.substr(0, end)); !error.empty()) return Refuse(error);
  return {true, std::string(url), ""};
}

}  // namespace

UrlRules::Decision UrlRules::ForOpening(std::string_view url, std::string_view storeWebBase) {
  const Parsed p = Parse(url);
  if (!p.Error.empty()) return Refuse(p.Error);
  if (p.Scheme == "https" || p.Scheme == "http") return CheckWeb(url, p);
  if (p.Scheme == kStoreScheme) {
    // "market://details?id=…": a page of the store, named by a word, then its query.
    const auto word = p.Rest.substr(0, p.Rest.find_first_of("/?#"));
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) {
          return std::islower(static_cast<unsigned char>(c));
        })) {
      return Refuse("bad store address");
    }
    if (storeWebBase.empty()) return {true, std::string(url), ""};
    const std::string web = std::string(storeWebBase) + std::string(p.Rest);
    // The joined text is checked afresh, since the base has not been examined yet and may push the
    // address past kMaxLength.
    const Parsed mapped = Parse(web);
    if (!mapped.Error.empty() || (mapped.Scheme != "https" && mapped.Scheme != "http")) {
      return Refuse("the store's web address is not a web address");
    }
    return CheckWeb(web, mapped);
  }
  return Refuse("scheme \"" + p.Scheme + "\" is not opened");
}

UrlRules::Decision UrlRules::ForFetching(std::string_view url, bool allowInsecure) {
  const Parsed p = Parse(url);
  if (!p.Error.empty()) return Refuse(p.Error);
  if (p.Scheme == "https" || (allowInsecure && p.Scheme == "http")) return CheckWeb(url, p);
  return Refuse("scheme \"" + p.Scheme + "\" is not fetched");
}

}  // namespace sb
