#include "app/settings_loader.h"

#include <fstream>
#include <sstream>

namespace sb {
namespace {

constexpr std::uintmax_t kMaxSettingsBytes = 4u << 20;

std::string TypeName(const nlohmann::json& v) {
  if (v.is_number_integer()) return "an integer";
  if (v.is_number()) return "a number";
  if (v.is_boolean()) return "true or false";
  if (v.is_string()) return "a string";
  if (v.is_array()) return "an array";
  if (v.is_object()) return "an object";
  return "null";
}

bool SameType(const nlohmann::json& expected, const nlohmann::json& given) {
  if (expected.is_number_integer()) return given.is_number_integer();
  if (expected.is_number()) return given.is_number();
  return expected.type() == given.type();
}

}  // namespace

std::filesystem::path SettingsLoader::DefaultFile() {
  const std::filesystem::path inSource =
      std::filesystem::path(SB_SOURCE_DIR) / "data/settings.json";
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
  nlohmann::json settings = nlohmann::json::parse(text.str(), nullptr, false);
  if (settings.is_discarded()) throw Error("settings file " + name + " is not valid JSON");
  if (!settings.is_object()) {
    throw Error("settings file " + name + " must hold one JSON object of dotted keys");
  }
  for (const auto& [key, value] : settings.items()) {
    if (value.is_object() || value.is_array()) {
      throw Error("settings file " + name + ": \"" + key + "\" must be a string, number or bool");
    }
  }
  return settings;
}

void SettingsLoader::ApplyOverride(nlohmann::json& settings, const std::string& assignment) {
  const std::size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) {
    throw Error("--set needs KEY=VALUE, got \"" + assignment + "\"");
  }
  const std::string key = assignment.substr(0, eq);
  const std::string raw = assignment.substr(eq + 1);
  auto it = settings.find(key);
  if (it == settings.end()) throw Error("--set: unknown setting \"" + key + "\"");
  nlohmann::json value = nlohmann::json::parse(raw, nullptr, false);
  // A string setting takes the text as written, even when it would read as a number.
  if (it->is_string() || value.is_discarded()) value = raw;
  if (!SameType(*it, value)) {
    throw Error("--set: setting \"" + key + "\" must be " + TypeName(*it) + ", got \"" + raw +
                "\"");
  }
  *it = std::move(value);
}

}  // namespace sb
