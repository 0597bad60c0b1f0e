/*
 * Plays sounds by type and name: PlaySound turns the name into a path, finds or loads the clip
 * entry shared by that type and name, and returns a session bound to a pooled object with an audio
 * source. A clip that arrives later starts its waiting sessions through processAudioClip. Stopping
 * a sound only marks its session; UpdateNow, run at most about ten times a second, stops and
 * recycles ended sessions, moves those with a parent and releases clips left without sessions.
 * Mute and volume reach the sources through extSources, where type 0 is music and the rest are
 * effects.
 */
#include "fx/SoundManager.h"

#include <array>
#include <cstddef>

#include "actors/ActorMgr.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/core/ProcessState.h"
#include "engine/Camera.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/LogOnce.h"
#include "engine/core/TextFormat.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

// AudioSession::AnyFlag reads the four flags with one load.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(AudioSession, IsUnmanaged) == offsetof(AudioSession, Destroyed) + 1 &&
              offsetof(AudioSession, LoadError) == offsetof(AudioSession, Destroyed) + 2 &&
              offsetof(AudioSession, IsLoading) == offsetof(AudioSession, Destroyed) + 3);
#pragma GCC diagnostic pop

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(SoundManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(AudioSession, Object, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

namespace {

// SetPlayState adds this to the start time, in seconds, to get nCheckStateTime.
constexpr float kGrace = 0.3f;
constexpr float kUpdateStep = 0.1f;

// isAb picks the bundle loader and makes UpdateNow release the clip as soon as it has no session;
// isWAV is passed on to the loader of single audio files.
struct PathRule {
  const char* format;
  bool isAb;
  bool isWAV;
};
// Indexed by the number of the SoundType, so the order must follow that enumeration and a new type
// needs its row here.
constexpr std::array<PathRule, 8> kPaths{{{"Sound/Scene/{0}", true, false},
                                          {"sound/scene/{0}", false, false},
                                          {"sound/ui/{0}", false, false},
                                          {"sound/skill/{0}", false, true},
                                          {"sound/npc/{0}", false, false},
                                          {"sound/plot/{0}", false, false},
                                          {"sound/other/{0}", false, false},
                                          {"sound/mon/{0}", false, true}}};

// The unsigned cast makes a negative type a huge index, so one comparison rejects values on either
// side.
const PathRule* RuleOf(SoundType type) {
  auto i = static_cast<uint32_t>(type);
  return i < kPaths.size() ? &kPaths[i] : nullptr;
}

// A name fills a path below the sound folders: nothing in it may climb out or name another root.
bool SafeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  // A single slash inside is allowed, so "a/b.ogg" reaches a subfolder, while ".." is refused
  // wherever it stands, even in "a..b".
  if (name.find("..") != std::string::npos || name.find("//") != std::string::npos) return false;
  return name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// Control characters become '?', so a name cannot break up the log line. Bytes from 0x80 on pass,
// which keeps UTF-8 text intact.
std::string Printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
  return out;
}

// A DoubleValue of 0 counts as not set: 0 with an IntegerValue of 3 gives 3, while a DoubleValue
// of 0.5 wins over it. A missing table or key gives 0.
float GlobalFloat(const char* key) {
  const GlobalDataProvider* g = DataManager::globalDataProvider.get();
  const GlobalInfo* i = g ? g->GetGlobalInfo(key) : nullptr;
  if (!i) return 0;
  return i->DoubleValue != 0 ? static_cast<float>(i->DoubleValue) : static_cast<float>(i->IntegerValue);
}

}  // namespace

// ----- AudioSession -----

void AudioSession::SetPlayState(bool on) {
  playState_ = on;
  // Only a start moves the time; switching off leaves the former one.
  if (on) nCheckStateTime = Time::time() + kGrace;
}


// A sound still waiting for its clip counts as playing, so a caller does not take it for finished.
// A retired record answers false, since its source has gone back to the pool.
bool AudioSession::IsPlaying() const {
  if (retired_ || LoadError) return false;
  if (IsLoading) return true;
  return Alive(Source) && Source->isPlaying();
}

// A living parent or an offset other than zero makes a sound 3D, so both must be set before this
// is asked.
bool AudioSession::Is3DSound() const { return Alive(Parent) || !Util::IsZero(offset.x, offset.y, offset.z); }

// Turns a duration into a point in time. Zero is kept as zero and means no limit, which
// LoadExpireReached tests first.
void AudioSession::SetLoadExpireTime(float time) { LoadExpireTime = Util::IsZero(time) ? 0 : Time::time() + time; }

bool AudioSession::LoadExpireReached() const {
  return !Util::IsZero(LoadExpireTime) && Time::time() >= LoadExpireTime;
}

// ----- SoundManager -----

namespace {
LogOnce<std::string> gUnsafeNames("unsafe sound names", ProcessState::Layer::World);
}  // namespace

// isAb is cleared before the tests, so a refused call leaves it defined. The third row with
// "click.ogg" gives "sound/ui/click.ogg".
std::optional<std::string> SoundManager::GetSoundName(SoundType type, const std::string& name, bool& isAb) {
  isAb = false;
  const PathRule* rule = RuleOf(type);
  if (!rule) return std::nullopt;
  if (!SafeName(name)) {
    // An empty name is refused silently; another refused name is logged once, however often it is
    // asked for.
    if (!name.empty() && gUnsafeNames.First(name))
      Debug::LogError(Format("SoundManager: the sound name \"{0}\" could leave the sound folders; it plays nothing",
                             Printable(name)));
    return std::nullopt;
  }
  isAb = rule->isAb;
  return Format(rule->format, name);
}

void SoundManager::Awake() {
  // Published for code that has no manager at hand; OnDestroy withdraws it only if it still points
  // here.
  SoundSourceMgr::SoundMgr = this;
  root = GameObject::Create("SoundLisener");
  root->AddComponent<AudioListener>();
  EngineObject::DontDestroyOnLoad(root.Get());
  cacheRoot = GameObject::Create("CacheRoot");
  cacheRoot->transform()->SetParent(root->transform(), false);
  // Kept apart from root, because UpdateNow moves and turns root with the player and camera and
  // would carry the playing sounds along.
  playingRoot = GameObject::Create("PlayingRoot");
  EngineObject::DontDestroyOnLoad(playingRoot.Get());
  resHelper = ResHelper::Get();
  removeSession.reserve(32);
  removeAssets.reserve(16);
  // A loader or releaser set before Awake is kept.
  if (!loadClip)
    loadClip = [this](const std::string& path, bool isAb, bool isWAV, const std::string& name,
                      std::function<bool(Ref<AudioClip>)> done) {
      // Answering with null marks the clip as failed, so its sessions do not wait for a load that
      // never began.
      if (!resHelper) {
        done(nullptr);
        return;
      }
      if (isAb) {
        resHelper->AsyncLoadResource<AudioClip>(
            path, name,
            [done](const ResourceManager::Objects& objs) {
              Ref<AudioClip> clip;
              // An object of another type casts to null and is handled as a failed load.
              if (objs && objs->Length() > 0) clip = DynamicRefCast<AudioClip>(objs->items[0]);
              return done(clip);
            },
            // A bundle that cannot be had leaves the music loading, silent until replaced.
            [](const std::string&, const std::optional<std::string>&) {});
        return;
      }
      resHelper->AsyncLoadAudio(path, isWAV, [done](Ref<AudioClip> clip) { return done(std::move(clip)); });
    };
  if (!releaseClip)
    releaseClip = [this](const std::string& path) {
      if (resHelper) resHelper->UnloadAssetBundle(path, true);
    };
}

// Gives the helper back and clears the pointer; the loader and releaser above test it, so calls
// after this point no longer reach it.
void SoundManager::OnDestroy() {
  if (SoundSourceMgr::SoundMgr == this) SoundSourceMgr::SoundMgr = nullptr;
  if (resHelper) ResHelper::Put(std::move(resHelper));
  resHelper = nullptr;
}

void SoundManager::DropReferences() {
  // A caller may still hold a session returned by PlaySound, so its hold on the parent is ended
  // before the table is cleared.
  for (auto& [id, s] : sessions) s->Parent.Reset();
  sessions.clear();
  audioAssets.clear();
  extSources.clear();
  bgmSession.Reset();
  mainCamera_.Reset();
  pool2d.clear();
  pool3d.clear();
  loadClip = nullptr;
  releaseClip = nullptr;
  Manager::DropReferences();
}

void SoundManager::InitPrefabs() {
  if (!prefabSource) return;
  for (auto [name, slot] : {std::pair{"2DSound", &sound2D_}, std::pair{"3DSound", &sound3D_}}) {
    Ref<GameObject> go = prefabSource("Sound/Prefab", name);
    if (!go) {
      // The preload table is expected to cache both; sounds then play on bare objects.
      Debug::LogWarning(Format("SoundManager: the template {0} of Sound/Prefab was not preloaded", name));
      continue;
    }
    // The templates are only cloned by GetSoundObject, not played. Run after Awake, this puts them
    // under root; without a living root they hang under the manager's own object.
    go->transform()->SetParent(Alive(root) ? root->transform() : transform(), false);
    *slot = go;
  }
}

// Looks up without creating an entry or starting a load, unlike GetAudioAsset.
const SoundManager::AudioAsset* SoundManager::FindAsset(SoundType type, const std::string& name) const {
  auto t = audioAssets.find(static_cast<uint32_t>(type));
  if (t == audioAssets.end()) return nullptr;
  auto a = t->second.find(name);
  return a == t->second.end() ? nullptr : &a->second;
}

// Only the call that creates the entry starts the load; later calls for the same type and name
// share the entry, whether its clip is there, on its way or failed.
SoundManager::AudioAsset& SoundManager::GetAudioAsset(SoundType type, const std::string& name) {
  auto& assets = audioAssets[static_cast<uint32_t>(type)];
  if (auto it = assets.find(name); it != assets.end()) return it->second;
  bool isAb = false;
  AudioAsset& a = assets[name];
  a.Name = name;
  a.AssetPath = GetSoundName(type, name, isAb).value_or(std::string());
  a.UnloadImmediatelyWhenNoSessions = isAb;
  const PathRule* rule = RuleOf(type);
  if (loadClip && rule) {
    // The captured reference keeps the object's memory valid until the loader answers, and Alive
    // then tells whether the manager was destroyed meanwhile.
    Ref<SoundManager> self(this);
    loadClip(a.AssetPath, isAb, rule->isWAV, name, [self, type, name](Ref<AudioClip> clip) {
      return Alive(self) && self->processAudioClip(type, name, std::move(clip));
    });
  }
  // The loader may have answered within the call, so the entry can already hold its clip or its
  // error here.
  return assets[name];
}

// Finds the entry again by type and name, because it may have been released while the clip was
// loading. The result tells whether the clip was taken.
bool SoundManager::processAudioClip(SoundType type, const std::string& name, Ref<AudioClip> clip) {
  auto t = audioAssets.find(static_cast<uint32_t>(type));
  if (t == audioAssets.end()) return false;
  auto it = t->second.find(name);
  if (it == t->second.end()) return false;
  AudioAsset& a = it->second;
  if (!clip) {
    // Sessions are not touched here: the next update pass hands the error to KeptByUpdate for each
    // of them.
    a.LoadError = true;
    return false;
  }
  a.Clip = clip;
  for (auto& s : a.Sessions) {
    s->IsLoading = false;
    // A sound stopped while its clip was loading must not start now.
    if (!s->Destroyed) StartPlaying(*s, clip.Get());
  }
  // Nobody waits for this clip any more, so its expiry starts at once; without a time it would
  // stay in the table.
  if (a.Sessions.empty()) a.ExpireTime = Time::time() + ExpireLimitTime;
  return true;
}

void SoundManager::StartPlaying(AudioSession& s, AudioClip* clip) {
  if (Alive(s.Source)) {
    s.Source->SetClip(clip);
    s.Source->Play();
  }
  // The grace time runs from the real start, not from the request: a sound asked for at 10.0 whose
  // clip arrives at 10.8 gets 11.1.
  s.SetPlayState(true);
  s.IsLoading = false;
}

void SoundManager::GetSoundObject(AudioSession& s) {
  bool is3D = s.Is3DSound();
  auto& pool = is3D ? pool3d : pool2d;
  Ref<GameObject> go;
  // Pooled objects may have been destroyed in the meantime; dead ones are thrown away until a
  // living one turns up or the pool is empty.
  while (!pool.empty() && !go) {
    if (Alive(pool.back())) go = pool.back();
    pool.pop_back();
  }
  if (!go) {
    GameObject* tpl = is3D ? sound3D_.Get() : sound2D_.Get();
    if (Alive(tpl)) go = EngineObject::Instantiate(tpl);
    if (!go) go = GameObject::Create(is3D ? "3DSound" : "2DSound");
    // A template without an AudioSource gets one here, since PlaySound uses the source without a
    // test.
    if (!go->GetComponent<AudioSource>()) go->AddComponent<AudioSource>();
  }
  // Remembered for RemoveSession, which must choose the same pool even if the parent has died and
  // Is3DSound would now answer differently.
  s.bInitBy3DSound = is3D;
  if (Alive(playingRoot)) go->transform()->SetParent(playingRoot->transform(), false);
  go->SetActive(true);
  s.Obj = go;
  s.Source = go->GetComponent<AudioSource>();
}

// Returns null when nothing will play: an empty or refused name, silenced effects or a clip known
// to have failed. Otherwise the session is returned at once, though its clip may still be loading.
Ref<AudioSession> SoundManager::PlaySound(SoundType type, const std::string& name, bool loop, Transform* parent,
                                          Vector3 offset, float expire, bool isUnmanaged, bool forceFullVolume,
                                          SoundFuncType soundFuncType) {
  if (name.empty()) return nullptr;
  // Music starts even when silenced, so it can be heard once the user turns it up; an effect would
  // be over by then and is skipped.
  if (type != SoundType::Music && (effectMute || effectVolume <= 0)) return nullptr;
  bool isAb = false;
  if (!GetSoundName(type, name, isAb)) return nullptr;
  AudioAsset* asset = &GetAudioAsset(type, name);
  // Tested before the expiry is cleared, so that requests for a failed clip do not keep its entry
  // alive.
  if (asset->LoadError) return nullptr;
  asset->ExpireTime = 0;

  // A pooled record that something still holds (a script's handle, a UI wrapper) would let
  // that holder steer this sound: it leaves the pool instead.
  Ref<AudioSession> s = poolSession.Get();
  while (s->RefCount() > 1) s = poolSession.Get();
  // The record may have served another sound, so the fields from that use are overwritten before
  // it is handed out.
  s->retired_ = false;
  s->Parent = Ref<Transform>(parent);
  s->offset = offset;
  s->Type = type;
  s->Name = name;
  s->IsUnmanaged = isUnmanaged;
  s->Destroyed = false;
  s->LoadError = false;
  s->SetPlayState(false);
  s->ExpireTime = 0;
  // Music has no load limit and waits for its clip as long as that takes.
  s->SetLoadExpireTime(type != SoundType::Music ? CommonLoadExpireTime : 0);
  s->Id = sessionId++;

  // Needs Parent and offset already set, as they decide between the 2D and the 3D pool.
  GetSoundObject(*s);
  s->Obj->SetName(name);
  s->Source->loop = loop;
  s->Handle = AddExtSource(static_cast<uint32_t>(type), s->Source.Get(), forceFullVolume);
  // Without a parent the offset is the position itself and is set once; with one, UpdateNow places
  // the object.
  if (!Alive(s->Parent) && !Util::IsZero(offset.x, offset.y, offset.z)) s->Obj->transform()->SetLocalPosition(offset);
  s->ExpireTime = Util::IsZero(expire) ? 0 : Time::deltaTime() + expire;
  asset->Sessions.push_back(s);
  // The session is already in the entry's list, which is where processAudioClip looks for those
  // still waiting.
  if (Alive(asset->Clip))
    StartPlaying(*s, asset->Clip.Get());
  else
    s->IsLoading = true;
  if (soundFuncType == SoundFuncType::eHurt) {
    // The first hurt sound of a batch sets the time from which GetCurrentPlayHurtState measures.
    if (nPlayHurtCount < 1) nLastPlayHurtTime = Time::time();
    ++nPlayHurtCount;
  }
  sessions[s->Id] = s;
  return s;
}

void SoundManager::PlayServerSound(uint32_t id, bool fight, Transform* parent) {
  auto* s = AppFacade::LiveManager<SoundManager>(ManagerName::Sound);
  if (!s) return;
  // Ids are padded to five digits: 42 gives "00042.ogg".
  const std::string name = fight ? Util::BuildWaveNameString(static_cast<int32_t>(id)) : Format("{0:00000}.ogg", id);
  s->PlaySound(fight ? SoundType::Fight : SoundType::Other, name, false, parent, Vector3(), 0, false, false,
               SoundFuncType::eCommon);
}

void SoundManager::PlayBGM(const std::string& music, bool forceFullVolume) {
  // Asking again for the running music lets it play on instead of starting it over.
  if (bgmSession && bgmSession->Name == music) return;
  StopBGM();
  bgmSession =
      PlaySound(SoundType::Music, music, true, nullptr, Vector3(), 0, false, forceFullVolume, SoundFuncType::eCommon);
  if (bgmSession) Debug::Log("sound: music " + music + " starts");
}

// Only marks the session; letting go of the reference at once allows PlayBGM to set the next music
// while the old one awaits the update pass.
void SoundManager::StopBGM() {
  if (bgmSession) bgmSession->Destroyed = true;
  bgmSession.Reset();
}

// An id whose session has already ended is ignored.
void SoundManager::StopSoundById(int32_t id) {
  auto it = sessions.find(id);
  if (it != sessions.end()) it->second->Destroyed = true;
}

// A volume of zero or less counts as mute.
bool SoundManager::IsSoundMute(uint32_t type) const {
  return type == 0 ? (musicMute || musicVolume <= 0) : (effectMute || effectVolume <= 0);
}

float SoundManager::GetSoundVolume(uint32_t type) const { return type == 0 ? musicVolume : effectVolume; }

uint32_t SoundManager::AddExtSource(uint32_t type, AudioSource* source, bool forceFullVolume) {
  uint32_t handle = ++sourceKey;
  extSources[type][handle] = Ref<AudioSource>(source);
  if (Alive(source)) {
    source->mute = IsSoundMute(type);
    float v = GetSoundVolume(type);
    // Full volume is forced only while the channel is audible: with a volume of 0.4 a forced
    // source gets 1.0, with 0 it stays at 0.
    source->volume = forceFullVolume && !Util::IsZero(v) ? 1.0f : v;
  }
  return handle;
}

// The type must be the one given to AddExtSource, as handles are kept per type; an unknown pair
// does nothing.
void SoundManager::RemoveExtSource(uint32_t type, uint32_t handle) {
  auto t = extSources.find(type);
  if (t != extSources.end()) t->second.erase(handle);
}

void SoundManager::ApplyTo(bool music) {
  for (auto& [type, sources] : extSources) {
    // Type 0 is the music group; the others share the effect settings.
    if ((type == 0) != music) continue;
    for (auto& [handle, src] : sources)
      if (Alive(src)) {
        src->mute = music ? musicMute : effectMute;
        src->volume = music ? musicVolume : effectVolume;
      }
  }
}

void SoundManager::SetMusicMute(bool _mute) {
  // An unchanged value returns early and leaves the sources untouched; the other three setters do
  // the same.
  if (_mute == musicMute) return;
  musicMute = _mute;
  ApplyTo(true);
}

void SoundManager::SetMusicVolume(float volume) {
  if (volume == musicVolume) return;
  musicVolume = volume;
  ApplyTo(true);
}

void SoundManager::SetEffectMute(bool _mute) {
  if (_mute == effectMute) return;
  effectMute = _mute;
  ApplyTo(false);
}

void SoundManager::SetEffectVolume(float volume) {
  if (volume == effectVolume) return;
  effectVolume = volume;
  ApplyTo(false);
}

float SoundManager::nMaxPlayHurtCount() {
  // Zero means not read yet, so a missing table is asked again at the next call, while a value
  // other than zero is kept.
  if (maxHurtCount_ == 0) maxHurtCount_ = static_cast<int>(GlobalFloat("nMaxPlayHurtCount"));
  return static_cast<float>(maxHurtCount_);
}

float SoundManager::nPlayHurtTimeTick() {
  if (hurtTimeTick_ == 0) hurtTimeTick_ = GlobalFloat("nPlayHurtTimeTick");
  return hurtTimeTick_;
}

// Only answers; PlaySound does the counting and does not ask here, so callers must. With a limit
// of 3 and a tick of 1 s, three hurt sounds from 10.0 on make a query at 10.6 false; at 11.1 the
// count returns to 0 and the answer is true.
bool SoundManager::GetCurrentPlayHurtState() {
  if (static_cast<float>(nPlayHurtCount) < nMaxPlayHurtCount()) return true;
  if (Time::time() - nLastPlayHurtTime > nPlayHurtTimeTick()) {
    nPlayHurtCount = 0;
    return true;
  }
  Debug::Log(Format("sound: a hurt sound held back, {0} already within {1} s", maxHurtCount_, hurtTimeTick_));
  return false;
}

// Returns the object to its pool and the record to the session pool. The caller takes the session
// out of its clip entry's list.
void SoundManager::RemoveSession(AudioSession& s) {
  if (Alive(s.Source)) s.Source->Stop();
  if (Alive(s.Obj)) {
    if (Alive(cacheRoot)) s.Obj->transform()->SetParent(cacheRoot->transform(), false);
    (s.bInitBy3DSound ? pool3d : pool2d).push_back(s.Obj);
  }
  RemoveExtSource(static_cast<uint32_t>(s.Type), s.Handle);
  // Forgetting the ended music lets PlayBGM start the same name again.
  if (bgmSession.Get() == &s) bgmSession.Reset();
  s.Obj.Reset();
  s.Source.Reset();
  s.Parent.Reset();
  s.SetPlayState(false);
  ++s.generation;
  s.retired_ = true;
  // Erasing the table entry could drop the last reference while s is still needed for the pool.
  Ref<AudioSession> keep(&s);
  sessions.erase(s.Id);
  poolSession.Put(keep);
}

void SoundManager::Update() {
  // The pass is limited to one per kUpdateStep; UpdateNow does the work without that limit.
  if (Time::time() < nextUpdateTime) return;
  nextUpdateTime = Time::time() + kUpdateStep;
  UpdateNow();
}

void SoundManager::UpdateNow() {
  if (Alive(root)) {
    if (Alive(ActorMgr::localPlayer)) root->transform()->SetLocalPosition(ActorMgr::localPlayer->GetPositon());
    // The engine finds the main camera by a scan of every component: keep it while it stays one.
    if (!Alive(mainCamera_) || !mainCamera_->isActiveAndEnabled() ||
        !mainCamera_->gameObject()->CompareTag("MainCamera"))
      mainCamera_ = Ref<Camera>(Camera::main());
    if (Camera* cam = mainCamera_.Get()) {
      // The rotation is compared first, so the conversion to angles is skipped while the camera
      // holds still.
      Quaternion q = cam->transform()->rotation();
      // Exact components: the quaternion's own equality is approximate.
      const Quaternion& l = lastCameraRotation_;
      if (!cameraRotationSeen_ || q.x != l.x || q.y != l.y || q.z != l.z || q.w != l.w) {
        Vector3 e = q.eulerAngles();
        if (e != lastEulerAngles) {
          // Only the turn about the vertical axis is taken: angles of (30, 90, 0) become (0, 90,
          // 0), which keeps the listener upright.
          root->transform()->SetLocalRotation(Quaternion::Euler(Vector3(0, e.y, 0)));
          lastEulerAngles = e;
        }
        lastCameraRotation_ = q;
        cameraRotationSeen_ = true;
      }
    }
  }
  const float now = Time::time();
  for (auto& [type, assets] : audioAssets) {
    // Collects pointers to the map's keys; erasing waits until the loop is over, as it would
    // disturb the iteration.
    removeAssets.clear();
    for (auto& [name, a] : assets) {
      if (a.Sessions.empty()) {
        // Bundle clips go at the first pass without a session. The others wait for their expiry
        // time, where zero means that none is set.
        if (a.UnloadImmediatelyWhenNoSessions || (!Util::IsZero(a.ExpireTime) && now >= a.ExpireTime))
          removeAssets.push_back(&name);
        continue;
      }
      removeSession.clear();
      const bool loadError = a.LoadError;
      const size_t count = a.Sessions.size();
      // The raw pointer holds because the list does not change during this loop; ended sessions
      // are only noted and removed afterwards.
      const Ref<AudioSession>* all = a.Sessions.data();
      for (size_t k = 0; k < count; ++k) {
        AudioSession* s = all[k].Get();
        // A clip's sounds were made at different times and lie apart: ask for the record two
        // on, whose address the list holds. Fetching what a record points to would wait on it.
        if (k + 2 < count) __builtin_prefetch(all[k + 2].Get());
        if (!s->KeptByUpdate(loadError)) {
          if (Alive(s->Source)) s->Source->Stop();
          s->SetPlayState(false);
          removeSession.push_back(s);
        } else if (s->Parent && s->Parent->EngineObject::IsAlive() && Alive(s->Obj)) {
          // Follows the parent at the rate of this pass. The offset is added in world axes and
          // does not turn with the parent.
          s->Obj->transform()->SetLocalPosition(s->Parent->position() + s->offset);
        }
      }
      for (AudioSession* s : removeSession) {
        // Taking the session off the list may drop a reference that RemoveSession still relies on.
        Ref<AudioSession> keep(s);
        std::erase_if(a.Sessions, [s](const Ref<AudioSession>& x) { return x.Get() == s; });
        RemoveSession(*s);
      }
      // The last session has ended, so the clip stays for ExpireLimitTime in case it is played
      // again; PlaySound then clears the time.
      if (a.Sessions.empty()) a.ExpireTime = now + ExpireLimitTime;
    }
    for (const std::string* name : removeAssets) {
      auto it = assets.find(*name);
      if (it == assets.end()) continue;
      // Only a clip that really arrived is released, and before the erase, since the path lives in
      // the entry.
      if (releaseClip && !it->second.LoadError && Alive(it->second.Clip)) releaseClip(it->second.AssetPath);
      Debug::Log(Format("sound: clip {0} of type {1} released", it->second.Name, static_cast<int>(type)));
      // The name pointer refers to this entry's key and must not be used after the erase.
      assets.erase(it);
    }
  }
}

// Runs during static initialisation, before an Awake can set SoundMgr.
static const bool kSoundManagerDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "sound manager", OvyraEngine::ProcessState::Layer::World, SoundManager::ExpireLimitTime,
    SoundManager::CommonLoadExpireTime, SoundSourceMgr::SoundMgr);
}  // namespace OvyraExtend
