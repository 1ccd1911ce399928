#include "scenes/level_data_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace sb {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxFileBytes = 1 << 20;
constexpr int kMaxSeconds = 3600;
constexpr int kMaxReward = 100000;

struct Reader {
  const std::string& file;

  [[noreturn]] void Fail(const std::string& field, const std::string& expected) const {
    throw std::runtime_error(file + ": " + field + ": expected " + expected);
  }

  int Int(const json& o, const std::string& path, const char* key, int fallback, int lo,
          int hi) const {
    if (!o.contains(key)) return fallback;
    const json& v = o[key];
    if (!v.is_number_integer()) Fail(path + "." + key, "an integer");
    const auto n = v.get<long long>();
    if (n < lo || n > hi) {
      Fail(path + "." + key, "an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    return static_cast<int>(n);
  }
  bool Bool(const json& o, const std::string& path, const char* key, bool fallback) const {
    if (!o.contains(key)) return fallback;
    if (!o[key].is_boolean()) Fail(path + "." + key, "true or false");
    return o[key].get<bool>();
  }
  std::string String(const json& o, const std::string& path, const char* key,
                     std::string fallback) const {
    if (!o.contains(key)) return fallback;
    if (!o[key].is_string()) Fail(path + "." + key, "a string");
    return o[key].get<std::string>();
  }

  std::vector<LevelDataFile::Level> Mode(const json& root, const char* key, std::size_t count,
                                         const std::string& titlePrefix) const {
    if (!root.contains(key)) Fail(key, "a list of " + std::to_string(count) + " levels");
    const json& list = root[key];
    if (!list.is_array() || list.size() != count) {
      Fail(key, "a list of " + std::to_string(count) + " levels");
    }
    std::vector<LevelDataFile::Level> levels;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string path = std::string(key) + "[" + std::to_string(i) + "]";
      const json& o = list[i];
      if (!o.is_object()) Fail(path, "an object");
      LevelDataFile::Level l;
      l.Title = String(o, path, "title", titlePrefix + " " + std::to_string(i + 1));
      l.Instruction = String(o, path, "instruction", "");
      l.Time = Int(o, path, "time", l.Time, 0, kMaxSeconds);
      l.Reward = Int(o, path, "reward", l.Reward, 0, kMaxReward);
      l.Sunny = Bool(o, path, "sunny", l.Sunny);
      l.Rainy = Bool(o, path, "rainy", l.Rainy);
      l.PickUp = Bool(o, path, "pickUp", l.PickUp);
      l.School = Bool(o, path, "school", l.School);
      l.KidsAtSchool = Bool(o, path, "kidsAtSchool", l.KidsAtSchool);
      l.SkipDriverCutScene = Bool(o, path, "skipDriverCutScene", l.SkipDriverCutScene);
      l.InsideMultistorey = Bool(o, path, "insideMultistorey", l.InsideMultistorey);
      levels.push_back(std::move(l));
    }
    return levels;
  }
};

}  // namespace

LevelDataFile LevelDataFile::Parse(const std::string& text, const std::string& fileName) {
  const Reader r{fileName};
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) r.Fail("(top level)", "a JSON object");
  LevelDataFile data;
  data.Passenger = r.Mode(root, "passenger", kPassengerLevels, "Passenger Level");
  data.Parking = r.Mode(root, "parking", kParkingLevels, "Parking Level");
  data.Multistorey = r.Mode(root, "multistorey", kMultistoreyLevels, "Multistorey Level");
  return data;
}

LevelDataFile LevelDataFile::Load(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) throw std::runtime_error(name + ": cannot be read (" + ec.message() + ")");
  if (size > kMaxFileBytes) throw std::runtime_error(name + ": larger than 1 MiB");
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), name);
}

LevelDataFile LevelDataFile::Defaults() {
  LevelDataFile data;
  auto fill = [](std::vector<Level>& levels, std::size_t count, const std::string& prefix) {
    for (std::size_t i = 0; i < count; ++i) {
      Level l;
      l.Title = prefix + " " + std::to_string(i + 1);
      levels.push_back(l);
    }
  };
  fill(data.Passenger, kPassengerLevels, "Passenger Level");
  fill(data.Parking, kParkingLevels, "Parking Level");
  fill(data.Multistorey, kMultistoreyLevels, "Multistorey Level");
  return data;
}

}  // namespace sb
