/*
 * Drives a SoundManager inside a World that has a headless audio service and an in-memory
 * key-value store, and checks what would be heard and what gets stored. The fixture adds both
 * services first and keeps pointers to them, so a test can set the volume or a stored value before
 * Create builds the manager and runs one frame. The tests then call the manager and read the
 * outcome back from the audio service as listener volume, names of playing sources or a list of
 * one-shots. The last test repeats this across a scene load.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_audio.h"
#include "platform/store/memory_key_value_store.h"
#include "state/sound_manager.h"

namespace sb {
namespace {

using Names = std::vector<std::string>;

class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManagerTest() {
    store = &world.Services().Add<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
    audio = &world.Services().Add<Audio>(std::make_unique<HeadlessAudio>());
  }

  // The manager as a scene would hold it: music, beep and rain on child objects.
  SoundManager& Create() {
    SoundManager* sm = nullptr;
    {
      World::BuildScope scope(world);
      GameObject& root = world.CreateObject("SoundManager");
      sm = &root.AddComponent<SoundManager>();
      sm->backgroundLoop =
          &world.CreateObject("BackgroundLoop", &root)
               .AddComponent<AudioSource>(std::make_shared<AudioClip>("music"), true);
      sm->backgroundLoop->PlayOnAwake = true;
      sm->BeepSound = &world.CreateObject("BeepSound", &root)
                           .AddComponent<AudioSource>(std::make_shared<AudioClip>("beep"), true);
      GameObject& rain = world.CreateObject("RainSound", &root);
      auto& rainSource = rain.AddComponent<AudioSource>(std::make_shared<AudioClip>("rain"), true);
      rainSource.PlayOnAwake = true;
      // Inactive from the start, so the rain stays silent despite PlayOnAwake until the manager
      // starts it; the first test relies on this when it expects the music alone.
      rain.SetActive(false);
      sm->RainSound = &rain;
      sm->buttonClick = std::make_shared<AudioClip>("click", 0.1);
      sm->CpSound = std::make_shared<AudioClip>("checkpoint");
      sm->CoinsPickSound = std::make_shared<AudioClip>("coin");
      sm->BusDoorOpen = std::make_shared<AudioClip>("door");
      sm->success = std::make_shared<AudioClip>("success");
      sm->failure = std::make_shared<AudioClip>("failure");
    }
    // The frame runs after the build scope has closed, with all the manager's fields filled in.
    // Tests see the manager as it stands after its first frame.
    world.Frame(0.016);
    return *sm;
  }

  // Both services are handed over to the world as unique_ptr, so the two pointers below are
  // borrowed and must not be used after it is gone.
  World world;
  MemoryKeyValueStore* store;
  HeadlessAudio* audio;
};

TEST_F(SoundManagerTest, FreshStoreHasSoundOn) {
  // Any value other than 1 would do here: it shows that the manager sets the volume itself and
  // does not merely find it at 1.
  audio->SetListenerVolume(0.3f);
  SoundManager& sm = Create();
  EXPECT_EQ(sm.GetSoundStatus(), 1);
  EXPECT_TRUE(sm.IsSoundOn);
  EXPECT_FLOAT_EQ(audio->ListenerVolume(), 1.0f);
  EXPECT_EQ(audio->PlayingSources(), Names{"BackgroundLoop"});
}

TEST_F(SoundManagerTest, StoredSoundOffSilencesFromTheFirstFrame) {
  // Must come before Create, whose single frame is where the stored setting has to take effect.
  store->SetInt("SoundVolume", 0);
  SoundManager& sm = Create();
  EXPECT_FALSE(sm.IsSoundOn);
  EXPECT_FLOAT_EQ(audio->ListenerVolume(), 0.0f);
}

TEST_F(SoundManagerTest, PauseAndResumeKeepThePlayersSetting) {
  SoundManager& sm = Create();
  sm.UpdateSoundStatus(0);
  EXPECT_EQ(store->GetInt("SoundVolume", 1), 0);
  EXPECT_EQ(store->UnsavedWrites(), 0);
  // With the setting at 0, resuming has to leave the volume at 0; a resume that simply set it to 1
  // would fail here.
  sm.StopSound();
  sm.ResumeSound();
  EXPECT_FLOAT_EQ(audio->ListenerVolume(), 0.0f);

  sm.UpdateSoundStatus(1);
  EXPECT_TRUE(sm.IsSoundOn);
  sm.StopSound();
  EXPECT_FLOAT_EQ(audio->ListenerVolume(), 0.0f);
  sm.ResumeSound();
  EXPECT_FLOAT_EQ(audio->ListenerVolume(), 1.0f);
}

TEST_F(SoundManagerTest, EffectsAreOverlappingOneShots) {
  SoundManager& sm = Create();
  // Empties the list, so that the comparison below sees the effects of this test alone.
  audio->TakeOneShots();
  sm.PlayButtonClickSound();
  sm.PlayButtonClickSound();
  sm.PlayCpSound();
  sm.PlayCoinsPickSound();
  sm.PlayBusDoorOpenSound();
  sm.PlaySuccess();
  sm.PlayFailure();
  EXPECT_EQ(audio->TakeOneShots(),
            (Names{"click", "click", "checkpoint", "coin", "door", "success", "failure"}));
  sm.buttonClick.reset();
  sm.PlayButtonClickSound();  // no clip: silent, not a crash
  EXPECT_TRUE(audio->TakeOneShots().empty());
}

TEST_F(SoundManagerTest, BeepAndRainStartAndStop) {
  SoundManager& sm = Create();
  sm.PlayReverseBeep();
  sm.PlayRainSound();
  EXPECT_EQ(audio->PlayingSources(), (Names{"BackgroundLoop", "BeepSound", "RainSound"}));
  sm.StopReverseBeep();
  sm.StopRainSound();
  EXPECT_EQ(audio->PlayingSources(), Names{"BackgroundLoop"});
}

TEST_F(SoundManagerTest, RainGoesOnAcrossSceneLoadsAndADuplicateLeaves) {
  world.RegisterScene("Menu", [](World&) {});
  world.RegisterScene(
      "Play", [](World& w) { w.CreateObject("SoundManager").AddComponent<SoundManager>(); });
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  SoundManager& sm = Create();
  sm.PlayRainSound();
  ASSERT_TRUE(world.LoadScene("Play"));
  world.Frame(0.016);
  // The load is only requested above, so frames have to run before the new scene and its second
  // manager can be judged.
  world.Frame(0.016);
  EXPECT_EQ(SoundManager::Instance(world), &sm);
  EXPECT_EQ(audio->PlayingSources(), (Names{"BackgroundLoop", "RainSound"}));
  EXPECT_EQ(world.FindObjectOfType<SoundManager>(), &sm);
  // The first manager outlives the load without being a root of the new scene, and the duplicate
  // has left no root behind.
  EXPECT_TRUE(world.SceneRoots().empty());
}

}  // namespace
}  // namespace sb
