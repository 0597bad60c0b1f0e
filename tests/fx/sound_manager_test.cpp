// The sound manager: mute and volume, music, ids and handles, the hurt limit, load deadlines,
// the grace of a starting sound, following, releases and refused names.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "framework/DataManager.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "fx/SoundManager.h"
#include "scene/SceneComponents.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Scoped.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Drives a SoundManager whose clip loading and releasing are replaced by recorders, so that the
// test decides when a load ends and how. A play request reaches loadClip, waits in a queue as a
// ClipLoad and is answered by Arrive, oldest first. Engine frames of 0.1 s then carry sounds
// through start, end, load deadline and clip release. The fixture builds the manager anew for each
// test and swaps the static data provider for an empty one, which the hurt limit is read from.
struct ClipLoad {
  std::string path;
  bool isAb, isWAV;
  std::function<bool(Ref<AudioClip>)> done;
};

class Sounds : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    // Moved aside, not copied, so that TearDown can put the same provider back after the test has
    // written its own rows.
    savedGlobal = std::move(DataManager::globalDataProvider);
    DataManager::globalDataProvider = std::make_unique<GlobalDataProvider>();
    host = GameObject::Create("SoundManager");
    mgr = host->AddComponent<SoundManager>();
    // Only queues the request: done is kept uncalled, so a sound stays in its loading state until
    // Arrive runs it.
    mgr->loadClip = [this](const std::string& path, bool isAb, bool isWAV, const std::string&,
                           std::function<bool(Ref<AudioClip>)> done) {
      loads.push_back({path, isAb, isWAV, std::move(done)});
    };
    mgr->releaseClip = [this](const std::string& path) { released.push_back(path); };
  }
  // Pending callbacks are destroyed uncalled before the reset, so whatever they hold is let go
  // first. The saved provider returns last, once the engine has been reset under the test's own.
  void TearDown() override {
    loads.clear();
    Engine::Reset();
    DataManager::globalDataProvider = std::move(savedGlobal);
  }
  // Completes the oldest clip load with a clip of that length (0: fails it).
  bool Arrive(float length = 1) {
    EXPECT_FALSE(loads.empty());
    // EXPECT_FALSE records a failure but goes on, so this return is what keeps front() off an
    // empty vector.
    if (loads.empty()) return false;
    // Taken out of the queue before done runs: the callback may ask for another clip, and a push
    // into loads could move the entry being called.
    ClipLoad l = std::move(loads.front());
    loads.erase(loads.begin());
    return l.done(length > 0 ? Ref<AudioClip>(new AudioClip(l.path, length, 22050, 1)) : nullptr);
  }
  // Fixes the arguments most tests don't vary. A test that needs an unmanaged sound calls
  // PlaySound itself, with the first of the two flags set. The result is null when the manager
  // refuses the sound.
  Ref<AudioSession> Play(SoundType t, const std::string& name, Transform* parent = nullptr, Vector3 offset = Vector3(),
                         SoundFuncType f = SoundFuncType::eCommon, bool loop = false) {
    return mgr->PlaySound(t, name, loop, parent, offset, 0, false, false, f);
  }
  // The global rows of the hurt-sound limit: at most count hurt sounds within seconds.
  static void SetHurtLimit(int32_t count, int32_t seconds) {
    // Rows are keyed by their own Name, so a second call overwrites the limit instead of adding to
    // it.
    auto& g = DataManager::globalDataProvider->dicGlobalInfo;
    GlobalInfo max, tick;
    max.Name = "nMaxPlayHurtCount";
    max.IntegerValue = count;
    tick.Name = "nPlayHurtTimeTick";
    tick.IntegerValue = seconds;
    g[max.Name] = max;
    g[tick.Name] = tick;
  }
  static void Frame() { Engine::Frame(0.1f); }
  // Runs whole frames, so it can stop up to one frame late: from 0, a target of 0.65 ends at 0.7.
  // The 1e-4 slack keeps float rounding from adding a frame when the clock is just short of t, and
  // the cap of 10000 ends the loop if the clock never gets there.
  static void FramesTo(float t) {
    for (int i = 0; i < 10000 && Time::time() < t - 1e-4f; ++i) Frame();
  }

  std::unique_ptr<GlobalDataProvider> savedGlobal;
  Ref<GameObject> host;
  Ref<SoundManager> mgr;
  std::vector<ClipLoad> loads;
  // Paths in the order of their release. Tests compare the whole list, so a clip released twice
  // would show as well.
  std::vector<std::string> released;
};

TEST_F(Sounds, PathsByTypeAndRefusedNames) {
  struct Case {
    SoundType type;
    const char* name;
    const char* path;  // null: refused
    bool isAb;
  } cases[] = {
      {SoundType::Music, "town", "Sound/Scene/town", true},
      {SoundType::UI, "click.ogg", "sound/ui/click.ogg", false},
      {SoundType::Fight, "hit/a", "sound/skill/hit/a", false},
      {SoundType::Mon, "roar", "sound/mon/roar", false},
      {static_cast<SoundType>(8), "x", nullptr, false},
      {static_cast<SoundType>(-1), "x", nullptr, false},
      {SoundType::UI, "../../secret", nullptr, false},
      {SoundType::UI, "/etc/passwd", nullptr, false},
      {SoundType::UI, "a\\b", nullptr, false},
      {SoundType::UI, "a//b", nullptr, false},
      {SoundType::UI, "a/", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as true so that an untouched argument shows: every row but the music one, refused
    // names included, expects GetSoundName to have written false.
    bool isAb = true;
    auto p = SoundManager::GetSoundName(c.type, c.name, isAb);
    EXPECT_EQ(p.has_value(), c.path != nullptr);
    if (c.path && p) {
      EXPECT_EQ(*p, c.path);
    }
    EXPECT_EQ(isAb, c.isAb);
  }
  // A NUL inside the name is refused, and each refused name is logged once.
  OvyraTest::LogCapture log;
  bool isAb = false;
  // The explicit length keeps all three characters; built from the literal alone, the string would
  // end before the NUL.
  EXPECT_FALSE(SoundManager::GetSoundName(SoundType::UI, std::string("a\0b", 3), isAb));
  EXPECT_FALSE(Play(SoundType::UI, "../up"));
  EXPECT_FALSE(Play(SoundType::UI, "../up"));
  // Three refusals give two errors, one for the name with the NUL and one for the first "../up".
  // The capture began after the table, so the refusals there are not counted.
  EXPECT_EQ(log.Errors().size(), 2u);
  EXPECT_TRUE(loads.empty());
}

TEST_F(Sounds, MutedEffectsRefuseButMusicStartsMuted) {
  mgr->SetEffectMute(true);
  EXPECT_FALSE(Play(SoundType::UI, "click"));
  EXPECT_TRUE(loads.empty());
  mgr->PlayBGM("town", false);
  ASSERT_TRUE(mgr->bgm());
  // The refused click queued nothing, so the front entry is the music's own request.
  EXPECT_TRUE(loads.front().isAb);
  mgr->SetMusicMute(true);
  // The clip has not arrived yet: the mute is applied to the source of a session that is still
  // loading, and the session stays the current music.
  EXPECT_TRUE(mgr->bgm()->Source->mute);
  mgr->SetEffectMute(false);
  // The mute has just been lifted, so the refusal below comes from the zero volume alone.
  mgr->SetEffectVolume(0);
  EXPECT_FALSE(Play(SoundType::UI, "click"));
}

TEST_F(Sounds, FirstIdIsZeroAndFirstHandleOne) {
  Ref<AudioSession> s = Play(SoundType::UI, "click");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Id, 0);
  EXPECT_EQ(s->Handle, 1u);
  // Playing the same name again makes a sound of its own with the next id, although the first is
  // still loading.
  EXPECT_EQ(Play(SoundType::UI, "click")->Id, 1);
  EXPECT_FALSE(loads.front().isWAV);
}

TEST_F(Sounds, MusicOfTheSameNameKeepsPlayingAndAnotherReplacesItAtTheNextUpdate) {
  mgr->PlayBGM("town", false);
  Arrive(100);
  // Holding a reference keeps the old session readable after the manager has dropped it.
  Ref<AudioSession> first(mgr->bgm());
  mgr->PlayBGM("town", false);
  EXPECT_EQ(mgr->bgm(), first.Get());
  mgr->PlayBGM("field", false);
  EXPECT_TRUE(first->Destroyed);
  // Destroyed is only a mark: the old music goes on sounding until the next update takes its
  // source away.
  EXPECT_TRUE(first->Source->isPlaying());
  Frame();
  EXPECT_FALSE(first->Source);
  EXPECT_TRUE(released.empty());
  // Two more frames pass here. A replaced music clip is released without the thirty seconds that
  // an effect clip is kept.
  FramesTo(Time::time() + 0.15f);
  EXPECT_EQ(released, (std::vector<std::string>{"Sound/Scene/town"})) << "released by the update after";
}

TEST_F(Sounds, HurtSoundsAreHeldToTheWindow) {
  SetHurtLimit(3, 1);
  const float t0 = Time::time();
  struct Step {
    float at;
    bool allowed;
    // With 3 sounds per 1 s, the plays at 0.0, 0.2 and 0.4 fill the window, so 0.5 is held back.
    // By 1.1 more than a second has passed since the window began, and sounds are allowed again.
    bool play;
  } steps[] = {{0.0f, true, true}, {0.2f, true, true}, {0.4f, true, true}, {0.5f, false, false}, {1.1f, true, true}};
  for (const Step& s : steps) {
    FramesTo(t0 + s.at);
    SCOPED_TRACE(s.at);
    EXPECT_EQ(mgr->GetCurrentPlayHurtState(), s.allowed);
    if (s.play) {
      EXPECT_TRUE(Play(SoundType::Fight, "hit", nullptr, Vector3(), SoundFuncType::eHurt));
    }
  }
  // This tells a fixed window from a sliding one. The last second holds the plays at 0.2, 0.4 and
  // 1.1, which would reach the limit of 3, but the new window has counted only the one at 1.1.
  EXPECT_TRUE(mgr->GetCurrentPlayHurtState()) << "a new window began at 1.1 s";
}

TEST_F(Sounds, AMissingHurtRowReadsAsZeroAndIsReadAgain) {
  EXPECT_EQ(mgr->nMaxPlayHurtCount(), 0);
  GlobalInfo max;
  max.Name = "nMaxPlayHurtCount";
  max.IntegerValue = 2;
  // Added after the first read, so the 2 below shows that the earlier 0 was not cached.
  DataManager::globalDataProvider->dicGlobalInfo[max.Name] = max;
  EXPECT_EQ(mgr->nMaxPlayHurtCount(), 2);
}

TEST_F(Sounds, ASlowClipDropsItsSoundAndServesTheNextAtOnce) {
  SoundManager::CommonLoadExpireTime = 0.5f;
  Ref<AudioSession> s = Play(SoundType::UI, "click");
  // The frames stop 0.7 s after the play, past the 0.5 s deadline, with the clip still not
  // delivered.
  FramesTo(Time::time() + 0.65f);
  EXPECT_FALSE(s->Source) << "dropped at its deadline";
  EXPECT_EQ(mgr->GetCurrentPlayCount(), 0);
  // The late clip is accepted although its sound is gone, and it is kept: the next play of that
  // name finds it and starts inside PlaySound, with no loading state.
  EXPECT_TRUE(Arrive());
  Ref<AudioSession> again = Play(SoundType::UI, "click");
  EXPECT_FALSE(again->IsLoading);
  EXPECT_TRUE(again->Source->isPlaying());
}

TEST_F(Sounds, AStartingSoundCountsAsPlayingForItsGrace) {
  Ref<AudioSession> s = Play(SoundType::UI, "click");
  Arrive(0.05f);  // ends before the grace does
  const float start = Time::time();
  // One frame of 0.1 s outlasts the clip of 0.05 s. The source has stopped, yet the session must
  // stay valid, or a sound could be removed before it had properly begun.
  Frame();
  EXPECT_FALSE(s->Source->isPlaying());
  EXPECT_TRUE(s->IsValid());
  FramesTo(start + 0.35f);
  // The clock now stands about 0.4 s after the start, when the grace is over and the stopped
  // source counts as ended.
  mgr->UpdateNow();
  EXPECT_FALSE(s->Source);
}

TEST_F(Sounds, AParentedSoundFollowsAndAnOffsetOnlySoundStays) {
  Ref<GameObject> target = GameObject::Create("t");
  target->transform()->SetPosition(Vector3(3, 0, 0));
  Ref<AudioSession> follow = Play(SoundType::Scene, "wind", target->transform(), Vector3(0, 1, 0), SoundFuncType::eCommon, true);
  Ref<AudioSession> fixed = Play(SoundType::Scene, "rain", nullptr, Vector3(5, 0, 5), SoundFuncType::eCommon, true);
  // Loads are answered in order, wind first and then rain.
  Arrive();
  Arrive();
  EXPECT_TRUE(follow->Is3DSound());
  // A sound without a parent is placed at its offset straight away, while the parented one waits
  // at the origin for an update.
  EXPECT_EQ(fixed->Obj->transform()->position(), Vector3(5, 0, 5));
  EXPECT_EQ(follow->Obj->transform()->position(), Vector3(0, 0, 0)) << "placed by the next update";
  Frame();
  // The offset is added to the parent's position: (3, 0, 0) and (0, 1, 0) give (3, 1, 0). After
  // the move to x = 7 the same sum gives (7, 1, 0).
  EXPECT_EQ(follow->Obj->transform()->position(), Vector3(3, 1, 0));
  target->transform()->SetPosition(Vector3(7, 0, 0));
  FramesTo(Time::time() + 0.15f);
  EXPECT_EQ(follow->Obj->transform()->position(), Vector3(7, 1, 0));
  EXPECT_EQ(fixed->Obj->transform()->position(), Vector3(5, 0, 5));
}

TEST_F(Sounds, AnEffectClipIsReleasedThirtySecondsAfterItsLastSound) {
  Ref<AudioSession> s = Play(SoundType::UI, "click");
  Arrive(0.2f);
  FramesTo(Time::time() + 0.6f);  // ended and removed
  ASSERT_FALSE(s->Source);
  // The sound may have gone some frames before this reading, so the check that the clip is still
  // kept stops half a second short of the thirty.
  const float removedAt = Time::time();
  FramesTo(removedAt + 29.5f);
  EXPECT_TRUE(released.empty());
  EXPECT_TRUE(mgr->FindAsset(SoundType::UI, "click"));
  FramesTo(removedAt + 30.2f);
  EXPECT_EQ(released, (std::vector<std::string>{"sound/ui/click"}));
  EXPECT_FALSE(mgr->FindAsset(SoundType::UI, "click"));
}

// The log tells a music start (not the same music again), a hurt sound held back with the
// limit that held it, and the release of a clip with its type and name.
TEST_F(Sounds, TheLogTellsMusicTheHurtLimitAndReleases) {
  OvyraTest::LogCapture log;
  // Keeps only lines that begin with the prefix, so that log output from elsewhere can't upset the
  // exact comparison below.
  auto heard = [&] {
    std::vector<std::string> out;
    for (const std::string& t : log.Texts(LogType::Log))
      for (const char* p : {"sound: "})
        if (t.rfind(p, 0) == 0) out.push_back(t);
    return out;
  };
  mgr->PlayBGM("town", false);
  Arrive(100);
  mgr->PlayBGM("town", false);
  SetHurtLimit(1, 1);
  EXPECT_TRUE(mgr->GetCurrentPlayHurtState());
  EXPECT_TRUE(Play(SoundType::Fight, "hit", nullptr, Vector3(), SoundFuncType::eHurt));
  EXPECT_FALSE(mgr->GetCurrentPlayHurtState());
  Ref<AudioSession> s = Play(SoundType::UI, "click");
  // The hurt sound asked first, so this arrival is for hit and the next one for click.
  Arrive(0.2f);
  Arrive(0.2f);
  // Enough for both short sounds to end and for their clips to wait out the thirty seconds. The
  // music clip lasts 100 s and is still in use, so the expected lines hold no release of town.
  FramesTo(Time::time() + 31);
  EXPECT_EQ(heard(), (std::vector<std::string>{"sound: music town starts", "sound: a hurt sound held back, 1 already within 1 s",
                                               "sound: clip click of type 2 released", "sound: clip hit of type 3 released"}));
}

// The setter writes to registered sources only when the value differs from the one in force. So
// 0.9 survives a set to 1, 0.4 gets through, and 0.7 comes after the removal and does not. The
// music volume leaves this source alone, as it is registered under an effect type.
TEST_F(Sounds, VolumeSettersReachOutsideSourcesOnlyOnAChange) {
  Ref<GameObject> go = GameObject::Create("ambient");
  Ref<AudioSource> outside = go->AddComponent<AudioSource>();
  uint32_t h = static_cast<SoundMgrInterFace*>(mgr.Get())->AddExtSource(1, outside.Get());
  EXPECT_EQ(SoundSourceMgr::SoundMgr, static_cast<SoundMgrInterFace*>(mgr.Get()));
  outside->volume = 0.9f;  // changed behind the manager's back
  mgr->SetEffectVolume(1);
  EXPECT_EQ(outside->volume, 0.9f) << "the current value changes nothing";
  mgr->SetEffectVolume(0.4f);
  EXPECT_EQ(outside->volume, 0.4f);
  mgr->SetMusicVolume(0.2f);
  EXPECT_EQ(outside->volume, 0.4f);
  mgr->RemoveExtSource(1, h);
  mgr->SetEffectVolume(0.7f);
  EXPECT_EQ(outside->volume, 0.4f);
}

TEST_F(Sounds, TheListenerTurnsWithTheCamerasYawOnly) {
  Ref<GameObject> camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->AddComponent<Camera>();
  camObj->transform()->SetEulerAngles(Vector3(30, 90, 0));
  mgr->UpdateNow();
  if (!Camera::main()) GTEST_SKIP() << "no main camera in this engine set-up";
  // A yaw of 90 turns forward from +z to +x. Had the pitch of 30 been taken over too, forward
  // would have a y part and the comparison would fail.
  EXPECT_EQ(mgr->listenerRoot()->transform()->forward(), Vector3(1, 0, 0));
}

// A record goes back to the pool when its sound ends, but one that a holder kept is never
// handed out again: the holder's later writes reach no other sound.
TEST_F(Sounds, AKeptRecordStaysOnItsEndedSoundAndAFreeOneIsReused) {
  // No clip is ever delivered in this test, so this short deadline is what ends the first sound.
  SoundManager::CommonLoadExpireTime = 0.2f;
  Ref<AudioSession> s = mgr->PlaySound(SoundType::UI, "click", false, nullptr, Vector3(), 0, true, false,
                                       SoundFuncType::eCommon);
  // The generation changes when the record's sound ends, so a holder that saved the number can
  // tell that the record no longer stands for a live sound.
  const uint32_t gen = s->generation;
  const int32_t id = s->Id;
  FramesTo(Time::time() + 0.35f);  // an unmanaged sound still goes at its load deadline
  EXPECT_NE(s->generation, gen);
  EXPECT_TRUE(s->Retired());
  EXPECT_FALSE(s->IsPlaying()) << "still loading when it ended";

  Ref<AudioSession> next = Play(SoundType::UI, "other");
  ASSERT_TRUE(next);
  // s is still referenced here, so the pool has to supply another record. The id check below shows
  // that the retired one is left as it was.
  EXPECT_NE(next.Get(), s.Get());
  EXPECT_FALSE(next->Retired());
  EXPECT_EQ(s->Id, id);
  s->Destroyed = true;  // the old holder's write
  mgr->UpdateNow();
  EXPECT_FALSE(next->Destroyed);
  EXPECT_EQ(mgr->GetCurrentPlayCount(), 1);

  // A record nobody else holds serves the next sound.
  AudioSession* freed = next.Get();
  next->Destroyed = true;
  // Let go before the update, so that nobody but the manager holds the record when its sound is
  // removed. freed is a bare pointer and does not count as a holder.
  next = nullptr;
  mgr->UpdateNow();
  EXPECT_EQ(mgr->GetCurrentPlayCount(), 0);
  Ref<AudioSession> again = Play(SoundType::UI, "other");
  EXPECT_EQ(again.Get(), freed);
  EXPECT_FALSE(again->Retired());
}

}  // namespace

// A scene's ambient sound: under the scene-sound volume from creation to destruction, playing
// while enabled; made without a manager it never registers and never unregisters.
TEST_F(Sounds, ASceneSoundFollowsTheEffectVolumeAndItsEnabledState) {
  mgr->SetEffectVolume(0.5f);
  auto t = Template::Parse("ambient", R"({"components":[{"type":"SceneSound","fields":{"clip":"wind","length":4}}]})");
  // Has to come before Instantiate, which builds the SceneSound from its type name.
  RegisterSceneTemplateComponents();
  Ref<GameObject> go = t->Instantiate();
  Ref<SceneSound> s = go->GetComponent<SceneSound>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->source);
  EXPECT_NE(s->handle, 0u);
  EXPECT_EQ(s->Clip->name(), "wind");
  EXPECT_EQ(s->source->volume, 0.5f);
  EXPECT_TRUE(s->source->isPlaying());
  s->SetEnabled(false);
  EXPECT_FALSE(s->source->isPlaying());
  s->SetEnabled(true);
  EXPECT_TRUE(s->source->isPlaying());
  mgr->SetEffectMute(true);
  EXPECT_TRUE(s->source->mute);
  // Keeps the source alive past its object, so that its mute can still be read after the
  // destruction.
  Ref<AudioSource> src = s->source;
  EngineObject::DestroyImmediate(go.Get());
  // A source still registered would be unmuted by this call, so the mute that remains shows that
  // destruction unregistered it.
  mgr->SetEffectMute(false);
  EXPECT_TRUE(src->mute) << "a destroyed scene sound is no longer registered";

  SoundSourceMgr::SoundMgr = nullptr;
  Ref<GameObject> lone = t->Instantiate();
  EXPECT_EQ(lone->GetComponent<SceneSound>()->handle, 0u);
  EngineObject::DestroyImmediate(lone.Get());
  // The pointer is static and the manager still exists, so it is put back by hand.
  SoundSourceMgr::SoundMgr = mgr.Get();
}

// The shared entry points: a handle from the running manager, 0 and nothing done without one.
TEST_F(Sounds, SharedExtSourcesNeedTheRunningManager) {
  Ref<AudioSource> src = GameObject::Create("ui click")->AddComponent<AudioSource>();
  // Muting first makes src->mute a sign of registration: it stays false after the call without a
  // manager and turns true as soon as the running one takes the source.
  mgr->SetEffectMute(true);
  SoundSourceMgr::SoundMgr = nullptr;
  EXPECT_EQ(SoundSourceMgr::AddExtSource(SoundType::UI, src.Get()), 0u);
  EXPECT_FALSE(src->mute);
  SoundSourceMgr::RemoveExtSource(SoundType::UI, 1);  // nothing to tell
  SoundSourceMgr::SoundMgr = mgr.Get();
  const uint32_t h = SoundSourceMgr::AddExtSource(SoundType::UI, src.Get());
  EXPECT_NE(h, 0u);
  EXPECT_TRUE(src->mute);
  SoundSourceMgr::RemoveExtSource(SoundType::UI, h);
  mgr->SetEffectMute(false);
  EXPECT_TRUE(src->mute) << "unregistered: the switch no longer reaches it";
}
