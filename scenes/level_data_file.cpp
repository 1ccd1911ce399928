/*
 * Turns the level JSON into the three lists of LevelDataFile, checking the values on the way.
 * Parse hands each mode's list to ReadMode, which makes a LevelReader for each level and runs
 * Common, then Passenger or Parking. Faults travel as ContentError: one raised inside a level is
 * caught in ReadMode and stored in that level, so the next levels are still read, while one raised
 * outside leaves Parse.
 */
#include "scenes/level_data_file.h"

#include <algorithm>
#include <array>

#include "play/passenger_move.h"
#include "scenes/content_reader.h"

namespace sb {
namespace {

using Json = ContentReader::Json;

constexpr int kMaxSeconds = 3600;
constexpr int kMaxReward = 100000;
// Parking uses both the names and the length of this array, so it defines the full set of marks a
// bay must list.
constexpr std::array<const char*, 4> kMarks{"FL", "FR", "BL", "BR"};

// Builds the path used in messages, counted from 0 as in JSON: Index("stops", 2) gives "stops[2]".
std::string Index(const std::string& list, std::size_t i) {
  return list + "[" + std::to_string(i) + "]";
}

// Reads one level object. It keeps references to the reader and the JSON, which must outlive it;
// `where_` is the path put before each field name in messages.
class LevelReader {
 public:
  LevelReader(const ContentReader& r, const Json& o, std::string where)
      : r_(r), o_(o), where_(std::move(where)) {}

  // Most fields pass the level's present value as the fallback, so the defaults are set in
  // LevelDataFile::Level and not here.
  void Common(LevelDataFile::Level& l) {
    l.Instruction = r_.String(o_, where_, "instruction", "");
    l.Time = r_.Int(o_, where_, "time", l.Time, 1, kMaxSeconds);
    l.Reward = r_.Int(o_, where_, "reward", l.Reward, 0, kMaxReward);
    l.Sunny = r_.Bool(o_, where_, "sunny", l.Sunny);
    l.Rainy = r_.Bool(o_, where_, "rainy", l.Rainy);
    l.SkipDriverCutScene = r_.Bool(o_, where_, "skipDriverCutScene", l.SkipDriverCutScene);
    l.Start = ContentObjectList::Pose(r_, r_.Object(o_, where_, "start"), where_ + ".start");
    const Json& coins = r_.Array(o_, where_, "coins", false);
    for (std::size_t i = 0; i < coins.size(); ++i) {
      // A coin is read as a pose, but only its position is kept.
      l.Coins.push_back(
          ContentObjectList::Pose(r_, coins[i], where_ + "." + Index("coins", i)).Position);
    }
  }

  // PickUp has to be read before the stops, because the checks on children and parents depend on
  // it.
  void Passenger(LevelDataFile::Level& l) {
    l.PickUp = r_.Bool(o_, where_, "pickUp", l.PickUp);
    l.School = r_.Bool(o_, where_, "school", l.School);
    l.KidsAtSchool = r_.Bool(o_, where_, "kidsAtSchool", l.KidsAtSchool);
    const Json& stops = r_.Array(o_, where_, "stops", true);
    // The message spells out the limit in words, so it must be changed along with kMaxStops.
    if (stops.empty() || stops.size() > LevelDataFile::kMaxStops) {
      r_.Fail(where_ + ".stops", "one to four stops");
    }
    // Kept across all stops, not per stop: a child listed at stops[0] and again at stops[2] fails
    // at the second place.
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < stops.size(); ++i) {
      const std::string at = where_ + "." + Index("stops", i);
      LevelDataFile::Stop stop;
      stop.Pose = ContentObjectList::Pose(r_, stops[i], at);
      stop.Children = Names(stops[i], at, "children", true);
      if (stop.Children.empty())
        r_.Fail(at + ".children", "at least one child (a stop without children)");
      for (std::size_t k = 0; k < stop.Children.size(); ++k) {
        const std::string& name = stop.Children[k];
        const std::string field = at + "." + Index("children", k);
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
          throw ContentError(r_.Message(field, "\"" + name + "\" rides twice in this level"));
        }
        seen.push_back(name);
        // Names has already made sure the child can board. A drop-off level also needs a path for
        // getting off, and a known name may lack one.
        if (!l.PickUp && PassengerMove::AlightingPathIndex(name) < 0) {
          throw ContentError(r_.Message(field, "\"" + name + "\" has no way off the bus"));
        }
      }
      stop.Parents = Names(stops[i], at, "parents", false);
      for (std::size_t k = 0; k < stop.Parents.size(); ++k) {
        const auto& c = stop.Children;
        // A parent entry must name a child of this same stop, and only in a pick-up level; in a
        // drop-off level any entry here is a fault.
        if (!l.PickUp || std::find(c.begin(), c.end(), stop.Parents[k]) == c.end()) {
          r_.Fail(at + "." + Index("parents", k), "a child boarding at this stop");
        }
      }
      l.Stops.push_back(std::move(stop));
    }
    // These names are checked only for being known, not against `seen`, so a rider may be listed
    // here too.
    l.SchoolKids = Names(o_, where_, "schoolKids", false);
  }

  // Serves both modes without passengers; they differ only in insideMultistorey, which otherwise
  // keeps its default of false.
  void Parking(LevelDataFile::Level& l, bool multistorey) {
    if (multistorey) l.InsideMultistorey = r_.Bool(o_, where_, "insideMultistorey", false);
    const Json& cps = r_.Array(o_, where_, "checkpoints", true);
    if (cps.empty() || cps.size() > LevelDataFile::kMaxCheckPoints) {
      r_.Fail(where_ + ".checkpoints", "one to six checkpoints");
    }
    for (std::size_t i = 0; i < cps.size(); ++i) {
      l.CheckPoints.push_back(
          ContentObjectList::Pose(r_, cps[i], where_ + "." + Index("checkpoints", i)));
    }
    const std::string at = where_ + ".bay";
    const Json& bay = r_.Object(o_, where_, "bay");
    l.ParkingBay.Pose = ContentObjectList::Pose(r_, bay, at);
    l.ParkingBay.Reverse = r_.Bool(bay, at, "reverse", false);
    const Json& marks = r_.Array(bay, at, "marks", true);
    const std::string expected = "the four marks \"FL\", \"FR\", \"BL\", \"BR\" once each";
    // Together with the size check below this means each mark exactly once: FL, FR, BL, BL fails
    // here for the missing BR, while all four plus a second FL pass here and fail on the size of
    // 5. The marks are only checked, not stored in the level.
    for (const char* mark : kMarks) {
      const auto n = std::count_if(marks.begin(), marks.end(),
                                   [&](const Json& m) { return m.is_string() && m == mark; });
      if (n == 0) r_.Fail(at + ".marks", expected + " (missing " + mark + ")");
    }
    if (marks.size() != kMarks.size()) r_.Fail(at + ".marks", expected);
    const Json& cars = r_.Array(o_, where_, "parkedCars", false);
    for (std::size_t i = 0; i < cars.size(); ++i) {
      l.ParkedCars.push_back(
          ContentObjectList::Pose(r_, cars[i], where_ + "." + Index("parkedCars", i)));
    }
  }

 private:
  // Returns the names in file order, which callers rely on as boarding or alighting order. A
  // negative boarding index marks an unknown name; the list of known names in the message is
  // written by hand and must follow PassengerMove.
  std::vector<std::string> Names(const Json& o, const std::string& at, const char* key,
                                 bool required) const {
    const Json& list = r_.Array(o, at, key, required);
    std::vector<std::string> names;
    for (std::size_t k = 0; k < list.size(); ++k) {
      const std::string field = at + "." + Index(key, k);
      if (!list[k].is_string()) r_.Fail(field, "a child's name");
      const std::string name = list[k].get<std::string>();
      if (PassengerMove::BoardingPathIndex(name) < 0) {
        throw ContentError(r_.Message(
            field, "unknown child \"" + name +
                       "\" (known: Boy1, Girl1, Boy2, Girl2, Boy3, Teacher1, Teacher2, Boy4)"));
      }
      names.push_back(name);
    }
    return names;
  }

  const ContentReader& r_;
  const Json& o_;
  std::string where_;
};

enum class Mode { Passenger, Parking, Multistorey };

std::vector<LevelDataFile::Level> ReadMode(const ContentReader& r, const Json& root,
                                           const char* key, std::size_t count, Mode mode,
                                           const std::string& titlePrefix) {
  // This must come before the lookup below, since indexing a const JSON object needs the key to
  // exist.
  if (!root.contains(key)) r.Fail(key, "a list of " + std::to_string(count) + " levels");
  const Json& list = root[key];
  if (!list.is_array() || list.size() != count) {
    r.Fail(key, "a list of " + std::to_string(count) + " levels");
  }
  // All slots exist from the start, so a broken level keeps its place. The play scene finds a
  // level by its Id minus one, and dropping an entry would shift the later ones.
  std::vector<LevelDataFile::Level> levels(count);
  for (std::size_t i = 0; i < count; ++i) {
    LevelDataFile::Level& l = levels[i];
    std::string where = Index(key, i);
    // Set before anything can fail, so even an unreadable entry has a title: passenger[2] becomes
    // "Passenger Level 3".
    l.Title = titlePrefix + " " + std::to_string(i + 1);
    try {
      const Json& o = list[i];
      if (!o.is_object()) r.Fail(where, "an object");
      l.Title = r.String(o, where, "title", l.Title);
      where += " \"" + l.Title + "\"";
      // Made only now because the reader copies `where`, which by this point includes the title,
      // so its messages name the level as well as its index.
      LevelReader level(r, o, where);
      level.Common(l);
      if (mode == Mode::Passenger) {
        level.Passenger(l);
      } else {
        level.Parking(l, mode == Mode::Multistorey);
      }
    } catch (const ContentError& e) {
      // Reading stops at the level's first fault. Fields read before it stay filled in, so
      // Broken() has to be asked before the level is used.
      l.Error = e.what();
    }
  }
  return levels;
}

}  // namespace

// `fileName` serves the messages and the FileName field; no file is opened here. The first fault
// in the frame ends the call, so later lists are not looked at.
LevelDataFile LevelDataFile::Parse(const std::string& text, const std::string& fileName) {
  const ContentReader r{fileName};
  const Json root = ContentReader::ParseText(text, fileName);
  LevelDataFile data;
  data.FileName = fileName;
  data.Passenger =
      ReadMode(r, root, "passenger", kPassengerLevels, Mode::Passenger, "Passenger Level");
  data.Parking = ReadMode(r, root, "parking", kParkingLevels, Mode::Parking, "Parking Level");
  data.Multistorey =
      ReadMode(r, root, "multistorey", kMultistoreyLevels, Mode::Multistorey, "Multistorey Level");
  return data;
}

// The file's JSON is written back to text and parsed again, so that loading from disk and from a
// string go through the same checks.
LevelDataFile LevelDataFile::Load(const std::filesystem::path& file) {
  const Json root = ContentReader::ReadFile(file);
  return Parse(root.dump(), file.string());
}

// The lists get their full lengths, so a lookup by level number still finds an entry and sees that
// it is broken. `why` must not be empty, because Broken() tests only whether the text is there.
LevelDataFile LevelDataFile::Defaults(const std::string& why) {
  LevelDataFile data;
  auto fill = [&](std::vector<Level>& levels, std::size_t count, const std::string& prefix) {
    for (std::size_t i = 0; i < count; ++i) {
      Level l;
      l.Title = prefix + " " + std::to_string(i + 1);
      l.Error = why;
      levels.push_back(l);
    }
  };
  fill(data.Passenger, kPassengerLevels, "Passenger Level");
  fill(data.Parking, kParkingLevels, "Parking Level");
  fill(data.Multistorey, kMultistoreyLevels, "Multistorey Level");
  return data;
}

// Gives one entry per broken level. After Defaults that is the same text 35 times (15 + 10 + 10).
std::vector<std::string> LevelDataFile::Errors() const {
  std::vector<std::string> errors;
  for (const auto* list : {&Passenger, &Parking, &Multistorey}) {
    for (const Level& l : *list) {
      if (l.Broken()) errors.push_back(l.Error);
    }
  }
  return errors;
}

}  // namespace sb
