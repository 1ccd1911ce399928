/*
 * Sources are tracked by address from SourcePlaying until SourceStopped, while one-shots leave
 * only their clip names in a bounded log that TakeOneShots empties.
 */
#include "platform/headless/headless_audio.h"

#include <algorithm>

namespace sb {

void HeadlessAudio::SetListenerVolume(float volume) {
  listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void HeadlessAudio::SourcePlaying(const AudioSource& source, const AudioSourceState& state) {
  auto it = std::find_if(playing_.begin(), playing_.end(),
                         [&](const Playing& p) { return p.Source == &source; });
  // A repeated push overwrites the entry in place, so a source is listed once and keeps its
  // position.
  if (it != playing_.end()) {
    it->State = state;
  } else {
    playing_.push_back({&source, state});
  }
}

void HeadlessAudio::SourceStopped(const AudioSource& source) {
  std::erase_if(playing_, [&](const Playing& p) { return p.Source == &source; });
}

void HeadlessAudio::OneShot(const AudioSource& /*source*/, std::shared_ptr<const AudioClip> clip,
                            float /*volume*/) {
  // The name is read from the clip below, so a null one leaves no record.
  if (!clip) return;
  // Nobody may ask for a long time (a run without `sounds`): keep the newest only.
  if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
  oneShots_.push_back(clip->Name());
}

std::vector<std::string> HeadlessAudio::PlayingSources() const {
  std::vector<std::string> names;
  names.reserve(playing_.size());
  for (const Playing& p : playing_) names.push_back(p.State.Name);
  return names;
}

std::vector<std::string> HeadlessAudio::TakeOneShots() {
  std::vector<std::string> taken;
  // Swapping with an empty vector clears the log, so a second call returns only names added since.
  taken.swap(oneShots_);
  return taken;
}

const AudioSourceState* HeadlessAudio::Find(const AudioSource& source) const {
  for (const Playing& p : playing_) {
    // This points into playing_: adding or removing a source can invalidate it.
    if (p.Source == &source) return &p.State;
  }
  return nullptr;
}

}  // namespace sb
