/*
 * Plays the game's effects and applies the sound setting as the listener volume. Awake claims the
 * singleton slot and makes sure there is an audio source, then Start reads the saved setting and
 * sets the volume. Missing services, clips and sources are skipped silently, so callers need no
 * checks of their own.
 */
#include "state/sound_manager.h"

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/persistent_singleton.h"
#include "platform/engine/world.h"
#include "platform/store/key_value_store.h"
#include "state/game_utils.h"

namespace sb {

SoundManager* SoundManager::Instance(World& world) {
  return PersistentSingleton<SoundManager>::Find(world);
}

void SoundManager::Awake() {
  isDuplicate_ = !PersistentSingleton<SoundManager>::Claim(*this);
  // A rejected copy stops here, before it would add an audio source to its object.
  if (isDuplicate_) return;
  // The effects need a source to play on; a scene that forgot it still gets sound.
  if (!Object().GetComponent<AudioSource>()) Object().AddComponent<AudioSource>();
}

void SoundManager::Start() {
  if (isDuplicate_ || GetWorld().Instances().Get<SoundManager>() != this) return;
  CheckSoundStatus();
}

void SoundManager::OnDestroy() {
  GetWorld().Instances().Clear(this);
}

void SoundManager::CheckSoundStatus() {
  // Only the value 1 means on; any other saved value mutes.
  IsSoundOn = GetSoundStatus() == 1;
  SetMasterVolume(IsSoundOn ? 1.0f : 0.0f);
}

int SoundManager::GetSoundStatus() const {
  const auto* store = GetWorld().Services().Get<KeyValueStore>();
  // Sound is on by default, both when nothing is saved and when there is no store.
  return store ? store->GetInt(GameUtils::TAG_SOUND, 1) : 1;
}

void SoundManager::UpdateSoundStatus(int value) {
  auto* store = GetWorld().Services().Get<KeyValueStore>();
  if (store) store->SetInt(GameUtils::TAG_SOUND, value);
  // The setting doubles as the volume, 0 for silence and 1 for full. It is applied even without a
  // store, so the change then lasts for the session.
  SetMasterVolume(static_cast<float>(value));
  IsSoundOn = value == 1;
  if (store) store->Save();
}

void SoundManager::PlayButtonClickSound() {
  if (buttonClick) PlayEffect(buttonClick);
}
void SoundManager::PlayCpSound() {
  PlayEffect(CpSound);
}
void SoundManager::PlayCoinsPickSound() {
  PlayEffect(CoinsPickSound);
}
void SoundManager::PlayBusDoorOpenSound() {
  PlayEffect(BusDoorOpen);
}
void SoundManager::PlaySuccess() {
  PlayEffect(success);
}
void SoundManager::PlayFailure() {
  PlayEffect(failure);
}

void SoundManager::PlayReverseBeep() {
  if (BeepSound) BeepSound->Play();
}

void SoundManager::StopReverseBeep() {
  if (BeepSound) BeepSound->Stop();
}

void SoundManager::StopSound() {
  // Leaves IsSoundOn alone, since ResumeSound relies on it to tell a pause from a player who
  // turned the sound off.
  if (IsSoundOn) SetMasterVolume(0);
}

void SoundManager::ResumeSound() {
  if (IsSoundOn) SetMasterVolume(1);
}

void SoundManager::PlayRainSound() {
  if (RainSound) RainSound->SetActive(true);
}

void SoundManager::StopRainSound() {
  if (RainSound) RainSound->SetActive(false);
}

void SoundManager::SetMasterVolume(float volume) {
  if (auto* audio = GetWorld().Services().Get<Audio>()) audio->SetListenerVolume(volume);
}

void SoundManager::PlayEffect(const std::shared_ptr<AudioClip>& clip) {
  // Clips left unset in the scene simply make no sound.
  if (!clip) return;
  if (auto* source = Object().GetComponent<AudioSource>()) source->PlayOneShot(clip);
}

}  // namespace sb
