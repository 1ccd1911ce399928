/*
 * Connects a ReplayRecorder to a game and writes its recording to disk. The constructor fills in
 * what the run starts from and hands the recorder to the world's services; AfterFrame then saves a
 * snapshot when a level gets its result, and Finish saves the whole run.
 */
#include "app/replay/run_recording.h"

#include <fstream>
#include <iterator>

#include "app/game_composition.h"
#include "app/replay/content_version.h"
#include "app/replay/replay_recorder.h"
#include "platform/engine/log.h"
#include "platform/store/data_directory.h"
#include "scenes/play_content.h"

namespace sb {

std::string RunRecording::ReadStore(const std::filesystem::path& dataDirectory) {
  std::ifstream in(DataDirectory::StoreFile(dataDirectory), std::ios::binary);
  // A store that cannot be opened gives an empty string, which ReplayRun treats as no store to
  // write.
  if (!in) return {};
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

RunRecording::RunRecording(GameComposition& game, std::string store,
                           std::optional<std::filesystem::path> file,
                           std::optional<std::filesystem::path> levelsFolder)
    : world_(game.GetWorld()), file_(std::move(file)), levelsFolder_(std::move(levelsFolder)) {
  Replay start;
  start.Content = ContentVersion::Of(PlayContent::Directory(&world_));
  start.Seed = game.GetOptions().Seed;
  start.Settings = game.GetOptions().Settings;
  start.Store = std::move(store);
  auto recorder = std::make_unique<ReplayRecorder>(std::move(start));
  // Taken before the move below gives ownership to the services; the pointer is only borrowed from
  // then on.
  recorder_ = recorder.get();
  world_.Services().Add<ButtonPressObserver>(std::move(recorder));
}

void RunRecording::AfterFrame() {
  if (!levelsFolder_) return;
  events_.Observe(world_);
  const auto& runs = events_.Runs();
  // Stops at the first run without a result, which is looked at again after the next frame. A run
  // whose save fails is still counted in saved_, so it is not tried again.
  for (; saved_ < runs.size() && runs[saved_].Result; ++saved_) {
    const LevelEvents::LevelRun& run = runs[saved_];
    const std::string name =
        run.Mode == "tutorial" ? run.Mode : run.Mode + "-" + std::to_string(run.Level);
    // The snapshot reaches back to the start of the game, so the file for a second level also
    // holds the first.
    Replay replay = recorder_->Snapshot(world_);
    replay.Label = run.Mode == "tutorial" ? run.Mode : run.Mode + " " + std::to_string(run.Level);
    try {
      replay.Save(*levelsFolder_ / (name + ".json"));
    } catch (const Replay::Error& e) {
      Log::Error(e.what());
    }
  }
}

void RunRecording::Finish() {
  if (!file_) return;
  try {
    recorder_->Snapshot(world_).Save(*file_);
  } catch (const Replay::Error& e) {
    Log::Error(e.what());
  }
}

}  // namespace sb
