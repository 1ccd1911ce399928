#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace sb {

// The game's sounds, made at start from a few lines of arithmetic each, so the game ships no
// sound files: engine hum, click, chime, coin, door, success, failure, rain, horn, brake,
// reversing beep and the music loop. Looping sounds hold a whole number of cycles, so they
// join without a click.
class ClipSynthesizer {
 public:
  // The names the game's clips use, each synthesised once.
  static std::vector<std::string> Names();
  // A clip named `name` at `sampleRate`, or nullptr for a name without a sound.
  static std::shared_ptr<AudioClip> Make(const std::string& name, int sampleRate);
  static std::map<std::string, std::shared_ptr<const AudioClip>> MakeAll(int sampleRate);
};

}  // namespace sb
