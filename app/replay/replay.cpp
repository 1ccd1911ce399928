/*
 * Converts a recorded run to and from its JSON document and its file. ToJson folds equal
 * neighbouring frames into counted entries, and ReadFrames unfolds them, so in memory a frame's
 * index is its number in the run. FromJson checks each required field before using it and throws
 * Replay::Error with the place at fault; Load adds the file's name to that message.
 */
#include "app/replay/replay.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "app/replay/base64.h"

namespace sb {
namespace {

using nlohmann::json;

// 512 MiB, checked in Load before any parsing.
constexpr std::uintmax_t kMaxReplayBytes = 512ull << 20;

// The order of the six elements is the file format: ReadFrames picks them by index, so both must
// change together. A frame without a lever move stores null.
json FrameToJson(const Replay::Frame& f, std::uint64_t repeat) {
  const auto& in = f.Input;
  return json::array({repeat, f.Seconds, json::array({in.Throttle, in.Brake, in.Steer}),
                      json::array({in.OffScreen[0], in.OffScreen[1], in.OffScreen[2]}),
                      in.Handbrake ? 1 : 0, in.Lever ? json(*in.Lever) : json(nullptr)});
}

// Takes numbers only, so true, null or text throws, with `where` telling the reader which element
// it was.
float Finite(const json& v, const std::string& where) {
  if (!v.is_number()) throw Replay::Error(where + ": expected a number");
  const double d = v.get<double>();
  if (!std::isfinite(d)) throw Replay::Error(where + ": expected a finite number");
  return static_cast<float>(d);
}

// The reference points into `doc` and is valid only as long as `doc` is.
const json& Field(const json& doc, const char* name) {
  auto it = doc.find(name);
  if (it == doc.end()) throw Replay::Error(std::string("missing field \"") + name + "\"");
  return *it;
}

void ReadFrames(const json& frames, std::vector<Replay::Frame>& out) {
  if (!frames.is_array()) throw Replay::Error("frames: expected a list");
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::string where = "frames[" + std::to_string(i) + "]";
    const json& f = frames[i];
    if (!f.is_array() || f.size() != 6 || !f[2].is_array() || f[2].size() != 3 ||
        !f[3].is_array() || f[3].size() != 3) {
      throw Replay::Error(where +
                          ": expected [count, seconds, [throttle, brake, steer], "
                          "[three off-screen axes], handbrake, lever]");
    }
    // The parser marks whole numbers from 0 as unsigned, so -1 and 2.0 both fail here. The upper
    // limit bounds how many frames one entry can unfold into.
    if (!f[0].is_number_unsigned() || f[0].get<std::uint64_t>() == 0 ||
        f[0].get<std::uint64_t>() > 100000000) {
      throw Replay::Error(where + "[0]: expected a count from 1");
    }
    Replay::Frame frame;
    frame.Seconds = Finite(f[1], where + "[1]");
    // Tested on the double, since a value such as 1.00000001 would round to 1 as a float and slip
    // through.
    if (!(f[1].get<double>() >= 0 && f[1].get<double>() <= 1)) {
      throw Replay::Error(where + "[1]: expected seconds from 0 to 1");
    }
    // Finite returns a float; reading the double again keeps the recorded length, such as 1.0 /
    // 60.0, at full precision for playback.
    frame.Seconds = f[1].get<double>();
    auto& in = frame.Input;
    in.Throttle = Finite(f[2][0], where + "[2][0]");
    in.Brake = Finite(f[2][1], where + "[2][1]");
    in.Steer = Finite(f[2][2], where + "[2][2]");
    for (int k = 0; k < 3; ++k) {
      in.OffScreen[k] =
          Finite(f[3][static_cast<std::size_t>(k)], where + "[3][" + std::to_string(k) + "]");
    }
    // Written as 0 or 1, but another finite nonzero number also counts as pulled.
    in.Handbrake = Finite(f[4], where + "[4]") != 0;
    if (!f[5].is_null()) in.Lever = Finite(f[5], where + "[5]");
    // An entry with count 3 becomes three equal frames, which lets presses and the player address
    // frames by plain index.
    out.insert(out.end(), f[0].get<std::uint64_t>(), frame);
  }
}

}  // namespace

json Replay::ToJson() const {
  json frames = json::array();
  for (std::size_t i = 0; i < Frames.size();) {
    // Frames A, A, B give j = 2 and an entry with count 2, then j = 3 and an entry with count 1.
    // Comparison is exact, so folding loses nothing. Starting j past i guarantees progress.
    std::size_t j = i + 1;
    while (j < Frames.size() && Frames[j] == Frames[i]) ++j;
    frames.push_back(FrameToJson(Frames[i], j - i));
    i = j;
  }
  json presses = json::array();
  for (const Press& p : Presses) presses.push_back(json::array({p.Frame, p.Path}));
  // The store is raw bytes, while JSON strings must be UTF-8 and dump() throws on anything else;
  // hence the base64.
  return {{"format", kFormat},
          {"version", kVersion},
          {"content", Content},
          {"seed", Seed},
          {"label", Label},
          {"settings", Settings},
          {"store", Base64::Encode(Store)},
          {"frames", std::move(frames)},
          {"presses", std::move(presses)},
          {"end", End}};
}

Replay Replay::FromJson(const json& doc) {
  if (!doc.is_object()) throw Error("expected a JSON object");
  // Format and version come first, so a foreign or differently versioned document is reported as
  // such and not as a missing field.
  if (Field(doc, "format") != kFormat)
    throw Error("not a replay (format is not \"" + std::string(kFormat) + "\")");
  const json& version = Field(doc, "version");
  // is_number_integer accepts signed and unsigned alike: ToJson stores a signed int, while parsed
  // text yields an unsigned one.
  if (!version.is_number_integer() || version.get<int>() != kVersion) {
    throw Error("replay version " + version.dump() + " is not supported (this game reads " +
                std::to_string(kVersion) + ")");
  }
  Replay r;
  const json& content = Field(doc, "content");
  if (!content.is_string()) throw Error("content: expected text");
  r.Content = content.get<std::string>();
  const json& seed = Field(doc, "seed");
  if (!seed.is_number_unsigned()) throw Error("seed: expected a whole number from 0");
  r.Seed = seed.get<std::uint64_t>();
  // The label is optional: when it is absent or not text, the default empty one stays.
  if (auto it = doc.find("label"); it != doc.end() && it->is_string()) r.Label = *it;
  r.Settings = Field(doc, "settings");
  if (!r.Settings.is_object()) throw Error("settings: expected an object");
  const json& store = Field(doc, "store");
  if (!store.is_string()) throw Error("store: expected base64 text");
  auto bytes = Base64::Decode(store.get<std::string>());
  if (!bytes) throw Error("store: not valid base64");
  r.Store = std::move(*bytes);
  // Must come before the presses, whose frame numbers are checked against the unfolded frame
  // count.
  ReadFrames(Field(doc, "frames"), r.Frames);
  const json& presses = Field(doc, "presses");
  if (!presses.is_array()) throw Error("presses: expected a list");
  for (std::size_t i = 0; i < presses.size(); ++i) {
    const json& p = presses[i];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number_unsigned() || !p[1].is_string()) {
      throw Error("presses[" + std::to_string(i) + "]: expected [frame, \"button path\"]");
    }
    const auto frame = p[0].get<std::uint64_t>();
    // ReplayPlayer walks the presses with one forward-moving index, so a press out of order would
    // never match and would hold up those after it. Equal numbers are fine: 3, 3, 5 passes, 3, 2
    // throws.
    if (frame > r.Frames.size() || (!r.Presses.empty() && frame < r.Presses.back().Frame)) {
      throw Error("presses[" + std::to_string(i) + "]: frame " + std::to_string(frame) +
                  " is out of order or past the last frame");
    }
    r.Presses.push_back({frame, p[1].get<std::string>()});
  }
  // Optional like the label; anything but an object leaves the default empty object.
  if (auto it = doc.find("end"); it != doc.end() && it->is_object()) r.End = *it;
  return r;
}

void Replay::Save(const std::filesystem::path& file) const {
  std::error_code ec;
  // A failure here is not reported at once: opening the part file then fails, and the stream check
  // below throws.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // The same folder as the target, so the rename does not have to cross file systems.
  const std::filesystem::path part = file.string() + ".part";
  {
    // The inner scope closes the stream before the rename, which Windows can refuse for an open
    // file.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << ToJson().dump() << '\n';
    // Pushes buffered bytes out now, so a full disk shows in the stream's state before the check.
    out.flush();
    if (!out) throw Error("cannot write the replay " + part.string());
  }
  std::filesystem::rename(part, file, ec);
  if (ec) throw Error("cannot write the replay " + file.string() + ": " + ec.message());
}

Replay Replay::Load(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) throw Error("replay " + name + " cannot be read: " + ec.message());
  if (size > kMaxReplayBytes) throw Error("replay " + name + " is too large");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error("replay " + name + " cannot be opened");
  // With exceptions turned off, bad JSON comes back as a discarded value.
  const json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded()) throw Error("replay " + name + " is not valid JSON");
  // Adds the file's name, giving for example "replay run.json: seed: expected a whole number from
  // 0".
  try {
    return FromJson(doc);
  } catch (const Error& e) {
    throw Error("replay " + name + ": " + e.what());
  }
}

}  // namespace sb
