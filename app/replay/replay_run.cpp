/*
 * Plays a recorded run again and turns the comparison of its end with the recorded one into an
 * exit status. The constructor loads the replay and unpacks its store into a scratch directory,
 * and GameOptions points a new game there. Refusal needs that game to exist, because it compares
 * content versions through its world, and it is asked before the first scene starts. Play then
 * drives the frames until the replay is finished or the caller stops it.
 */
#include "app/replay/replay_run.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/autopilot/level_events.h"
#include "app/replay/content_version.h"
#include "app/replay/replay_player.h"
#include "app/replay/replay_recorder.h"
#include "platform/engine/world.h"
#include "platform/store/data_directory.h"
#include "scenes/play_content.h"

namespace sb {

ReplayRun::ReplayRun(const std::filesystem::path& file) : file_(file), replay_(Replay::Load(file)) {
  // mkdtemp replaces the six X characters in place, so afterwards the string holds the path of the
  // directory it made.
  std::string pattern = std::filesystem::temp_directory_path() / "schoolbus-replay-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw Replay::Error("cannot make a scratch directory");
  scratch_ = pattern;
  if (replay_.Store.empty()) return;
  // A constructor that throws runs no destructor: the scratch directory goes here.
  std::ofstream out(DataDirectory::StoreFile(scratch_), std::ios::binary);
  out.write(replay_.Store.data(), static_cast<std::streamsize>(replay_.Store.size()));
  out.close();
  // Tested after close, since buffered bytes may fail to reach the disk only then.
  if (!out) {
    RemoveScratch();
    throw Replay::Error("cannot write the replay's store into " + pattern);
  }
}

ReplayRun::~ReplayRun() {
  RemoveScratch();
}

void ReplayRun::RemoveScratch() {
  // The destructor calls this, so a failed removal goes into ec and is dropped instead of thrown.
  std::error_code ec;
  if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ec);
  scratch_.clear();
}

GameComposition::Options ReplayRun::GameOptions() const {
  GameComposition::Options game;
  game.Seed = replay_.Seed;
  game.Settings = replay_.Settings;
  game.DataDirectory = scratch_;
  game.Offline = true;
  return game;
}

std::optional<std::string> ReplayRun::Refusal(World& world) const {
  const std::string content = ContentVersion::Of(PlayContent::Directory(&world));
  if (content == replay_.Content) return std::nullopt;
  return "replay " + file_.string() + " was recorded with content version " + replay_.Content +
         ", but this game's content is version " + content +
         ": a replay plays back only on the content it was recorded with";
}

int ReplayRun::Play(World& world, const std::function<void(double)>& runFrame,
                    const std::function<bool()>& stop) {
  ReplayPlayer player(world, replay_, runFrame);
  LevelEvents events(std::cout);
  try {
    while (!player.Finished() && !stop()) {
      player.RunFrame();
      events.Observe(world);
    }
  } catch (const Replay::Error& e) {
    std::cout << e.what() << std::endl;
    return 1;
  }
  // Counts the frames really played: a 500-frame replay stopped after 100 yields 100 here, which
  // differs from the recorded 500 and gives status 1.
  const nlohmann::json end = ReplayRecorder::EndOf(world, player.FramesPlayed());
  std::cout << "end " << end.dump() << std::endl;
  // Without a recorded end there is nothing to compare, and the run counts as a success.
  if (replay_.End.empty()) return 0;
  if (end == replay_.End) {
    std::cout << "the replay ended as recorded" << std::endl;
    return 0;
  }
  std::cout << "the replay did not end as recorded: " << replay_.End.dump() << std::endl;
  return 1;
}

int ReplayRun::RunHeadless(const std::filesystem::path& file) {
  std::unique_ptr<ReplayRun> run;
  try {
    run = std::make_unique<ReplayRun>(file);
  } catch (const Replay::Error& e) {
    std::fprintf(stderr, "schoolbus: %s\n", e.what());
    return kRefused;
  }
  // Declared after `run`, so the game is destroyed before the scratch directory it uses is
  // removed.
  GameComposition composition(run->GameOptions());
  World& world = composition.GetWorld();
  if (auto refusal = run->Refusal(world)) {
    std::fprintf(stderr, "schoolbus: %s\n", refusal->c_str());
    return kRefused;
  }
  composition.StartFirstScene();
  const int status = run->Play(
      world, [&](double seconds) { world.Frame(seconds); }, [] { return false; });
  composition.Shutdown();
  return status;
}

}  // namespace sb
