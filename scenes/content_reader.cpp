/*
 * Loads a content file as JSON and hands out its fields one at a time with type and range checks.
 * ReadFile and ParseText produce the document; a reader built with the file's name then serves
 * typed lookups on any object inside it. The lookups share one scheme: an absent field yields the
 * fallback or fails when there is none, and a present field of the wrong kind fails even if a
 * fallback exists. Failures end in a ContentError carrying the file and the path to the field.
 */
#include "scenes/content_reader.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace sb {
namespace {

// 4 * 2^20 = 4,194,304 bytes; a file of exactly this size is still accepted.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

// A stream prints the limits as "-5000 to 5000", where std::to_string would add six decimals to
// each.
std::string Range(double lo, double hi) {
  std::ostringstream s;
  s << lo << " to " << hi;
  return s.str();
}

}  // namespace

ContentReader::Json ContentReader::ReadFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  // The error_code form keeps a missing file from raising a filesystem_error, so callers have a
  // single exception type to catch. The size is checked before any text is loaded.
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) throw ContentError(name + ": cannot be read (" + ec.message() + ")");
  if (size > kMaxFileBytes) throw ContentError(name + ": larger than 4 MiB");
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  // If the stream could not be opened the text stays empty, and ParseText rejects it as not being
  // an object.
  text << in.rdbuf();
  return ParseText(text.str(), name);
}

ContentReader::Json ContentReader::ParseText(const std::string& text, const std::string& name) {
  // The false argument makes the parser return a discarded value on bad syntax instead of throwing
  // its own exception.
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    throw ContentError(name + ": (top level): expected a JSON object");
  }
  return root;
}

std::string ContentReader::Message(const std::string& where, const std::string& what) const {
  return file_ + ": " + where + ": " + what;
}

void ContentReader::Fail(const std::string& where, const std::string& expected) const {
  throw ContentError(Message(where, "expected " + expected));
}

// Joins a path and a key, as in "objects[2]" and "x" to "objects[2].x"; an empty path means the
// top level and gives the bare key.
std::string ContentReader::Field(const std::string& where, const char* key) {
  return where.empty() ? std::string(key) : where + "." + key;
}

double ContentReader::Number(const Json& o, const std::string& where, const char* key,
                             std::optional<double> fallback, double lo, double hi) const {
  // The test must come before o[key]: on a const object, looking up an absent key is undefined in
  // this library. The fallback is returned as it is, without a range check.
  if (!o.contains(key)) {
    if (!fallback) Fail(Field(where, key), "a number from " + Range(lo, hi) + " (missing)");
    return *fallback;
  }
  const Json& v = o[key];
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo ||
      v.get<double>() > hi) {
    Fail(Field(where, key), "a number from " + Range(lo, hi));
  }
  return v.get<double>();
}

int ContentReader::Int(const Json& o, const std::string& where, const char* key,
                       std::optional<int> fallback, int lo, int hi) const {
  if (!o.contains(key)) {
    if (!fallback) Fail(Field(where, key), "an integer from " + Range(lo, hi) + " (missing)");
    return *fallback;
  }
  const Json& v = o[key];
  // A value written 3.0 is refused, since the library stores it as floating point.
  if (!v.is_number_integer()) Fail(Field(where, key), "an integer");
  // The range is tested in the wider type, so 5000000000 fails the check rather than being cut
  // down to some other int.
  const auto n = v.get<long long>();
  if (n < lo || n > hi) Fail(Field(where, key), "an integer from " + Range(lo, hi));
  return static_cast<int>(n);
}

bool ContentReader::Bool(const Json& o, const std::string& where, const char* key,
                         std::optional<bool> fallback) const {
  if (!o.contains(key)) {
    if (!fallback) Fail(Field(where, key), "true or false (missing)");
    return *fallback;
  }
  if (!o[key].is_boolean()) Fail(Field(where, key), "true or false");
  return o[key].get<bool>();
}

std::string ContentReader::String(const Json& o, const std::string& where, const char* key,
                                  std::optional<std::string> fallback) const {
  if (!o.contains(key)) {
    if (!fallback) Fail(Field(where, key), "a string (missing)");
    return *fallback;
  }
  if (!o[key].is_string()) Fail(Field(where, key), "a string");
  return o[key].get<std::string>();
}

const ContentReader::Json& ContentReader::Array(const Json& o, const std::string& where,
                                                const char* key, bool required) const {
  // Static because the method returns a reference, which must outlive the call. In the other case
  // the reference points into o, so the caller has to keep the document alive while using it.
  static const Json kEmpty = Json::array();
  if (!o.contains(key)) {
    if (required) Fail(Field(where, key), "a list (missing)");
    return kEmpty;
  }
  if (!o[key].is_array()) Fail(Field(where, key), "a list");
  return o[key];
}

const ContentReader::Json& ContentReader::Object(const Json& o, const std::string& where,
                                                 const char* key) const {
  if (!o.contains(key)) Fail(Field(where, key), "an object (missing)");
  if (!o[key].is_object()) Fail(Field(where, key), "an object");
  return o[key];
}

}  // namespace sb
