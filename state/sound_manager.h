#pragma once

#include <memory>

#include "platform/engine/component.h"

namespace sb {

class AudioClip;
class AudioSource;
class GameObject;
class World;

// The persistent audio singleton: music, effect clips, the reverse beep and the rain, and the
// player's sound setting applied as the master (listener) volume of everything the game plays.
// Effects are one-shots on the audio source of the manager's own object, so they overlap.
class SoundManager : public Component {
 public:
  // The recorded sound manager; when none is recorded yet, the one in the loaded scene is
  // recorded and made to survive scene changes. Null when there is none at all.
  static SoundManager* Instance(World& world);

  int GetSoundStatus() const;
  void UpdateSoundStatus(int value);

  void PlayButtonClickSound();
  void PlayCpSound();
  void PlayCoinsPickSound();
  void PlayBusDoorOpenSound();
  void PlaySuccess();
  void PlayFailure();
  void PlayReverseBeep();
  void StopReverseBeep();
  // Pause and resume keep the setting: both act only while the sound is on.
  void StopSound();
  void ResumeSound();
  void PlayRainSound();
  void StopRainSound();

  AudioSource* backgroundLoop = nullptr;
  AudioSource* BeepSound = nullptr;
  std::shared_ptr<AudioClip> CpSound;
  std::shared_ptr<AudioClip> CoinsPickSound;
  std::shared_ptr<AudioClip> buttonClick;  // may be absent: clicks are then silent
  std::shared_ptr<AudioClip> BusDoorOpen;
  GameObject* RainSound = nullptr;  // the rain plays while this object is active
  std::shared_ptr<AudioClip> failure;
  std::shared_ptr<AudioClip> success;
  bool IsSoundOn = false;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void CheckSoundStatus();
  void SetMasterVolume(float volume);
  void PlayEffect(const std::shared_ptr<AudioClip>& clip);

  bool isDuplicate_ = false;
};

}  // namespace sb
