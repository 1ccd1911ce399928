/*
 * Builds one flat JSON object of settings from a file and KEY=VALUE overrides, checking types on
 * the way. KnownSettings holds a sample value for each setting, and SameType compares a given
 * value with that sample. Load also accepts scalar keys that the table lacks; ApplyOverride can
 * then change them, with the loaded value deciding the type. An override is applied to the object
 * that Load returned, so Load comes first.
 */
#include "app/settings_loader.h"

#include <fstream>
#include <sstream>

namespace sb {
namespace {

// 4 shifted left by 20 is 4,194,304 bytes, or 4 MiB; a file of exactly this size is still
// accepted.
constexpr std::uintmax_t kMaxSettingsBytes = 4u << 20;

std::string TypeName(const nlohmann::json& v) {
  // Has to come before is_number, which is true for integers as well.
  if (v.is_number_integer()) return "an integer";
  if (v.is_number()) return "a number";
  if (v.is_boolean()) return "true or false";
  if (v.is_string()) return "a string";
  if (v.is_array()) return "an array";
  if (v.is_object()) return "an object";
  return "null";
}

// Lets an integer stand for a floating-point setting but not the reverse: a sample of 0.0 accepts
// 5, while a sample of 5 refuses 5.5. Comparing type() alone would refuse the first, and would
// also tell 5 from -5, since the library stores unsigned and signed integers as different types.
bool SameType(const nlohmann::json& expected, const nlohmann::json& given) {
  if (expected.is_number_integer()) return given.is_number_integer();
  if (expected.is_number()) return given.is_number();
  return expected.type() == given.type();
}

// The settings the game reads, each with a value of its type: whichever file they come from,
// a value of another type would be read as the reader's fallback without a word. A setting
// that a file may leave out (content.directory, content.levels) can still be given with --set.
const nlohmann::json& KnownSettings() {
  // Only the type of a sample matters. Written as 0 instead of 0.0, a timeout would become an
  // integer setting and refuse 2.5.
  static const nlohmann::json known = {
      {"app.identifier", ""},
      {"ads.unit.banner", ""},
      {"ads.unit.interstitial", ""},
      {"ads.unit.rewarded", ""},
      {"ads.unit.rewarded_interstitial", ""},
      {"ads.fill.interstitial", false},
      {"ads.fill.rewarded", false},
      {"ads.fill.rewarded_interstitial", false},
      {"ads.latency", 0.0},
      {"ads.rewarded_outcome", ""},
      {"ads.interstitial_auto_close", 0.0},
      {"consent.region", ""},
      {"consent.fail_update", false},
      {"consent.fail_form", false},
      {"content.directory", ""},
      {"content.levels", ""},
      {"cp.feed_url", ""},
      {"net.connect_timeout", 0.0},
      {"net.total_timeout", 0.0},
      {"net.ca_file", ""},
      {"net.allow_insecure", false},
      {"os.store_web_url", ""},
      {"links.privacy", ""},
      {"links.store", ""},
      {"links.more_games", ""},
      {"links.store_details", ""},
      {"analytics.fail_check", false},
  };
  return known;
}

// The value a setting must look like: the game's own type for it, else the one it has.
const nlohmann::json* ExpectedFor(const nlohmann::json& settings, const std::string& key) {
  const nlohmann::json& known = KnownSettings();
  // The table goes first, so a file that gives ads.latency as 5 does not turn it into an integer
  // setting, and --set can still make it 2.5.
  if (auto it = known.find(key); it != known.end()) return &*it;
  if (auto it = settings.find(key); it != settings.end()) return &*it;
  return nullptr;
}

std::string Shown(const nlohmann::json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

std::filesystem::path SettingsLoader::DefaultFile() {
  const std::filesystem::path inSource =
      std::filesystem::path(SB_SOURCE_DIR) / "data/settings.json";
  // The error_code forms report failure without throwing; if the check fails, the working
  // directory is used.
  std::error_code ec;
  if (std::filesystem::exists(inSource, ec)) return inSource;
  return std::filesystem::current_path(ec) / "data/settings.json";
}

nlohmann::json SettingsLoader::Load(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) throw Error("settings file " + name + " cannot be read: " + ec.message());
  if (size > kMaxSettingsBytes) throw Error("settings file " + name + " is too large");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error("settings file " + name + " cannot be opened");
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, bad text gives a discarded value, so the error thrown below can
  // name the file.
  nlohmann::json settings = nlohmann::json::parse(text.str(), nullptr, false);
  if (settings.is_discarded()) throw Error("settings file " + name + " is not valid JSON");
  if (!settings.is_object()) {
    throw Error("settings file " + name + " must hold one JSON object of dotted keys");
  }
  for (const auto& [key, value] : settings.items()) {
    if (value.is_object() || value.is_array()) {
      throw Error("settings file " + name + ": \"" + key + "\" must be a string, number or bool");
    }
    const nlohmann::json& known = KnownSettings();
    if (auto it = known.find(key); it != known.end() && !SameType(*it, value)) {
      throw Error("settings file " + name + ": setting \"" + key + "\" must be " + TypeName(*it) +
                  ", got \"" + Shown(value) + "\"");
    }
  }
  return settings;
}

void SettingsLoader::ApplyOverride(nlohmann::json& settings, const std::string& assignment) {
  // Splits at the first equals sign, so the value may contain more of them: net.ca_file=/a=b sets
  // /a=b. A position of 0 means the key is empty.
  const std::size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) {
    throw Error("--set needs KEY=VALUE, got \"" + assignment + "\"");
  }
  const std::string key = assignment.substr(0, eq);
  const std::string raw = assignment.substr(eq + 1);
  // May point into `settings`, so it must not be used after the assignment at the end changes that
  // object.
  const nlohmann::json* expected = ExpectedFor(settings, key);
  if (expected == nullptr) throw Error("--set: unknown setting \"" + key + "\"");
  // For content.levels=12 the parsed number is replaced by the text "12", while ads.latency=2
  // stays a number. ads.latency=fast does not parse, becomes a string and is refused by the type
  // check.
  nlohmann::json value = nlohmann::json::parse(raw, nullptr, false);
  // A string setting takes the text as written, even when it would read as a number.
  if (expected->is_string() || value.is_discarded()) value = raw;
  if (!SameType(*expected, value)) {
    throw Error("--set: setting \"" + key + "\" must be " + TypeName(*expected) + ", got \"" + raw +
                "\"");
  }
  settings[key] = std::move(value);
}

}  // namespace sb
