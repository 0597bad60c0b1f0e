// UI sounds: wrappers that end with their sound, run their callbacks once, and never touch a
// later sound, whose record is never one a wrapper still holds.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "fx/UISoundManager.h"
#include "tests/support/LogCapture.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// A native destroy callback from a plain function of the wrapper.
Ref<UIAudioSession::DestroyCallback> Native(std::function<void(UIAudioSession*)> f) {
  // The cast is unchecked, so the delegate must be called only with a UIAudioSession, as happens
  // when it is a wrapper's destroyCallback.
  return MakeDelegate<UIAudioSession::DestroyCallback>(
      [f = std::move(f)](Ref<Object> w) { f(static_cast<UIAudioSession*>(w.Get())); });
}

// Runs the UI sound wrappers against a real SoundManager whose clip loading is replaced by a
// queue. A started sound leaves its path and completion function in loads, and Arrive answers the
// oldest one. Until then the sound counts as loading. Frame advances the clock by 0.1 seconds and
// lets both managers update, so clip lengths and deadlines below can be counted in frames.
class UISounds : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    host = GameObject::Create("managers");
    sounds = host->AddComponent<SoundManager>();
    sounds->loadClip = [this](const std::string& path, bool, bool, const std::string&,
                              std::function<bool(Ref<AudioClip>)> done) { loads.push_back({path, std::move(done)}); };
    sounds->releaseClip = [](const std::string&) {};
    ui = host->AddComponent<UISoundManager>();
    ui->UseSoundManager(sounds.Get());
  }
  void TearDown() override {
    // The waiting completion functions are dropped before the engine reset destroys the managers
    // they were made for.
    loads.clear();
    Engine::Reset();
  }
  void Arrive(float length) {
    ASSERT_FALSE(loads.empty());
    // The entry is moved out and erased before its function is called, so a callback that starts
    // another load can add to the list without disturbing this one.
    auto l = std::move(loads.front());
    loads.erase(loads.begin());
    // A length of 0 delivers a null clip, which stands for a failed load.
    l.second(length > 0 ? Ref<AudioClip>(new AudioClip(l.first, length, 22050, 1)) : nullptr);
  }
  static void Frame() { Engine::Frame(0.1f); }

  Ref<GameObject> host;
  Ref<SoundManager> sounds;
  Ref<UISoundManager> ui;
  std::vector<std::pair<std::string, std::function<bool(Ref<AudioClip>)>>> loads;
};

TEST_F(UISounds, MutedEffectsGiveNoWrapperAndNoCallback) {
  sounds->SetEffectMute(true);
  EXPECT_FALSE(ui->PlaySound(SoundType::UI, "click", false));
  EXPECT_EQ(ui->Count(), 0u);
}

TEST_F(UISounds, AFinishedSoundsWrapperGoesNextFrameWithItsCallbacksOnceInOrder) {
  std::vector<std::string> calls;
  Ref<UIAudioSession> w = ui->PlaySound(SoundType::UI, "click", false);
  ASSERT_TRUE(w);
  w->destroyCallback = Native([&](UIAudioSession*) { calls.push_back("native"); });
  Frame();
  EXPECT_TRUE(w->IsPlaying()) << "a loading sound counts as playing";
  EXPECT_EQ(ui->Count(), 1u);
  Arrive(0.15f);
  // The clip lasts 0.15 seconds, so it outlives one frame of 0.1 and ends within the second. The
  // limit of five only keeps a wrapper that never ends from hanging the test.
  for (int k = 0; k < 5 && ui->Count() > 0; ++k) Frame();
  EXPECT_EQ(ui->Count(), 0u);
  EXPECT_EQ(calls, (std::vector<std::string>{"native"}));
  EXPECT_FALSE(w->session());
  {
    OvyraTest::LogCapture log;
    // The test still holds the wrapper, so it can be destroyed a second time; that gives a warning
    // and does not run the callback again.
    ui->DestroyUIAudioSession(w.Get());
    EXPECT_EQ(log.Texts(LogType::Warning), (std::vector<std::string>{"UIAudioSession DestroyFromManager again"}));
  }
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(UISounds, AFailedClipEndsTheWrapperInTheNextFrame) {
  int calls = 0;
  Ref<UIAudioSession> w = ui->PlaySound(SoundType::Plot, "line1", true);
  w->destroyCallback = Native([&](UIAudioSession*) { ++calls; });
  Arrive(0);
  // The sound manager handles the failure here, ahead of the frame, so the wrapper's next walk
  // already finds its sound ended.
  sounds->UpdateNow();
  Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ui->Count(), 0u);
}

TEST_F(UISounds, AWrapperWhoseSoundEndedNeverMarksALaterSound) {
  // The load is never answered, so the sound is dropped after 0.2 seconds, about two frames; the
  // loop below allows six.
  SoundManager::CommonLoadExpireTime = 0.2f;
  Ref<UIAudioSession> w = ui->PlaySound(SoundType::UI, "slow", false);
  AudioSession* record = w->session();
  ASSERT_TRUE(record);
  int calls = 0;
  w->destroyCallback = Native([&](UIAudioSession*) { ++calls; });
  // The wrappers' walk waits while the sound is dropped at its load deadline, unmanaged or
  // not, and another sound starts.
  ui->SetEnabled(false);
  for (int k = 0; k < 6 && sounds->GetCurrentPlayCount() > 0; ++k) Frame();
  ASSERT_EQ(sounds->GetCurrentPlayCount(), 0);
  Ref<AudioSession> other = sounds->Play2DSound(SoundType::UI, "other");
  ASSERT_TRUE(other);
  EXPECT_NE(other.Get(), record) << "a record the wrapper holds is never handed out again";
  EXPECT_TRUE(record->Retired());
  EXPECT_FALSE(w->IsPlaying());
  ui->SetEnabled(true);
  Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ui->Count(), 0u);
  EXPECT_FALSE(other->Destroyed);
}

TEST_F(UISounds, DestroyCallbacksThatPlayOrDestroyDuringTheWalkSkipAndRepeatNothing) {
  // These references keep the wrappers alive to the end, so their addresses stay distinct keys for
  // the call counts.
  std::vector<Ref<UIAudioSession>> ws;
  std::map<UIAudioSession*, int> calls;
  for (int i = 0; i < 4; ++i) ws.push_back(ui->PlaySound(SoundType::UI, "click", false));
  Arrive(0.05f);
  for (auto& w : ws) w->destroyCallback = Native([&](UIAudioSession* self) { ++calls[self]; });
  // The last one, walked first, starts a new sound and destroys the first wrapper.
  Ref<UIAudioSession> started;
  // When this runs, the walk has not yet come to the first wrapper. Destroying it here must count
  // as its one end, and the sound added meanwhile must not make the walk pass over the others.
  ws[3]->destroyCallback = Native([&](UIAudioSession* self) {
    ++calls[self];
    started = ui->PlaySound(SoundType::UI, "click", false);
    ui->DestroyUIAudioSession(ws[0].Get());
  });
  Frame();
  Frame();
  Frame();
  Frame();
  for (auto& w : ws) EXPECT_EQ(calls[w.Get()], 1);
  ASSERT_TRUE(started);
  EXPECT_EQ(calls.count(started.Get()), 0u);
}

}  // namespace
