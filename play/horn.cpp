/*
 * Plays the object's audio source on press and stops it on release; without a source nothing
 * happens.
 */
#include "play/horn.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"

namespace sb {

void Horn::OnPressed(Vector2 /*point*/) {
  if (AudioSource* sound = Object().GetComponent<AudioSource>()) sound->Play();
}

void Horn::OnReleased() {
  if (AudioSource* sound = Object().GetComponent<AudioSource>()) sound->Stop();
}

}  // namespace sb
