#pragma once
// Plays music and sound effects: one clip per type and name, pooled sound objects, one
// background music, mute switches and volumes over every registered source, a hurt-sound
// limit, load deadlines and the release of clips out of use.
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/Manager.h"
#include "framework/ObjectPool.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "fx/SoundMgrInterFace.h"
#include "resources/ResHelper.h"

namespace OvyraExtend {

enum class SoundFuncType : int32_t { eCommon = 0, eHurt = 1 };

// One playing sound ("AudioSession" for scripts).
// Records start on a cache line, and what the manager's update reads of every sound fills
// the first one.
class alignas(64) AudioSession final : public OvyraEngine::Object {
  OVYRA_TYPE(AudioSession)
 public:
  OvyraEngine::Ref<OvyraEngine::GameObject> Obj;
  OvyraEngine::Ref<OvyraEngine::AudioSource> Source;
  OvyraEngine::Ref<OvyraEngine::Transform> Parent;
  bool Destroyed = false;
  bool IsUnmanaged = false;
  bool LoadError = false;
  bool IsLoading = false;

 private:
  bool playState_ = false;

 public:
  OvyraEngine::Vector3 offset;
  float ExpireTime = 0;
  uint32_t Handle = 0;
  SoundType Type = SoundType::Music;
  float LoadExpireTime = 0;
  float nCheckStateTime = 0;
  int32_t Id = 0;
  bool bInitBy3DSound = false;
  // Rises each time the record goes back to the pool, so that a holder can tell that the
  // record it kept now serves another sound.
  uint32_t generation = 0;
  // Its sound has ended. A record something still holds is never handed out again, so a
  // kept handle stays on its own ended sound and never steers a later one.
  bool Retired() const { return retired_; }

  bool bPlayState() const { return playState_; }
  // Setting it true starts the 0.3 s grace in which a starting source counts as playing.
  void SetPlayState(bool on);
  // Inline: the manager's update asks both of every sound.
  bool IsValid() {
    if (Destroyed) return false;
    if (IsUnmanaged) return true;
    if (LoadError) return false;
    if (IsLoading) return true;
    if (playState_) {
      if (OvyraEngine::Time::time() < nCheckStateTime) return true;
      playState_ = false;
    }
    return SourcePlaying();
  }
  // What the manager's update asks of every sound, given its clip's load error, which the
  // sound takes: valid, and not loading past its deadline.
  bool KeptByUpdate(bool clipLoadError) {
    // Most sounds have none of the flags and a clip that loaded: one test, then the source.
    if (!(AnyFlag() | clipLoadError)) return SourcePlaying();
    LoadError = clipLoadError;
    return !IsLoadExpire() && IsValid();
  }
  bool IsPlaying() const;
  bool Is3DSound() const;
  void SetLoadExpireTime(float time);
  bool IsLoadExpire() const { return IsLoading && LoadExpireReached(); }

 private:
  bool SourcePlaying() const { return Source && Source->IsAlive() && Source->isPlaying(); }
  // The four public flags stand side by side from `Destroyed` on: one load reads them all.
  bool AnyFlag() const {
    const auto* self = reinterpret_cast<const unsigned char*>(this);
    uint32_t four;
    std::memcpy(&four, self + (reinterpret_cast<const unsigned char*>(&Destroyed) - self), sizeof four);
    return four != 0 || playState_;
  }
  bool LoadExpireReached() const;
  friend class SoundManager;
  bool retired_ = false;

 public:
  std::string Name;
};

class SoundManager : public Manager, public SoundMgrInterFace {
  OVYRA_TYPE(SoundManager)
 public:
  using AudioSession = OvyraExtend::AudioSession;
  struct AudioAsset {
    std::string Name;
    std::string AssetPath;
    OvyraEngine::Ref<OvyraEngine::AudioClip> Clip;
    bool LoadError = false;
    bool UnloadImmediatelyWhenNoSessions = false;
    float ExpireTime = 0;
    std::vector<OvyraEngine::Ref<AudioSession>> Sessions;
  };

  static inline float ExpireLimitTime = 30;
  // Load expiry given to new sounds of every type but 0; set from the global table.
  static inline float CommonLoadExpireTime = 0;

  // The clip's path for the type and name, and whether it names a bundle; null for a type
  // outside the table and for a name that could leave the sound folders.
  static std::optional<std::string> GetSoundName(SoundType type, const std::string& name, bool& isAb);

  OvyraEngine::Ref<AudioSession> PlaySound(SoundType type, const std::string& name, bool loop,
                                           OvyraEngine::Transform* parent, OvyraEngine::Vector3 offset, float expire,
                                           bool isUnmanaged, bool forceFullVolume, SoundFuncType soundFuncType);
  OvyraEngine::Ref<AudioSession> Play2DSound(SoundType type, const std::string& name) {
    return PlaySound(type, name, false, nullptr, OvyraEngine::Vector3(), 0, false, false, SoundFuncType::eCommon);
  }
  // A sound the server names by number, on the running sound manager under `parent`: a fight
  // sound by its wave name, any other as "{0:00000}.ogg" of the type Other.
  static void PlayServerSound(uint32_t id, bool fight, OvyraEngine::Transform* parent);
  void PlayBGM(const std::string& music, bool forceFullVolume);
  void StopBGM();
  void StopSoundById(int32_t id);
  AudioSession* bgm() const { return bgmSession.Get(); }

  uint32_t AddExtSource(uint32_t type, OvyraEngine::AudioSource* source) override {
    return AddExtSource(type, source, false);
  }
  uint32_t AddExtSource(uint32_t type, OvyraEngine::AudioSource* source, bool forceFullVolume);
  void RemoveExtSource(uint32_t type, uint32_t handle) override;
  void SetMusicMute(bool _mute);
  void SetMusicVolume(float volume);
  void SetEffectMute(bool _mute);
  void SetEffectVolume(float volume);
  bool IsSoundMute(uint32_t type) const;
  float GetSoundVolume(uint32_t type) const;

  int GetCurrentPlayCount() const { return static_cast<int>(sessions.size()); }
  int GetMaxPlayCount() const { return maxPlayCount; }
  void SetMaxPlayCount(int count) { maxPlayCount = count; }
  bool GetCurrentPlayHurtState();
  float nMaxPlayHurtCount();
  float nPlayHurtTimeTick();

  // Takes the templates "2DSound" and "3DSound" of bundle "Sound/Prefab" from the game
  // manager's template cache and keeps them under the listener's object.
  void InitPrefabs();
  // Where the preloaded sound templates come from (the game manager's cache); set by the
  // composition root.
  static inline std::function<OvyraEngine::Ref<OvyraEngine::GameObject>(const std::string& folder,
                                                                        const std::string& name)>
      prefabSource;
  OvyraEngine::GameObject* sound2D() const { return sound2D_.Get(); }
  OvyraEngine::GameObject* sound3D() const { return sound3D_.Get(); }
  OvyraEngine::GameObject* listenerRoot() const { return root.Get(); }
  const AudioAsset* FindAsset(SoundType type, const std::string& name) const;

  // How clips arrive and go back; the resource helper's unless a test drives them. The
  // completion answers whether the reference is kept.
  std::function<void(const std::string& path, bool isAb, bool isWAV, const std::string& name,
                     std::function<bool(OvyraEngine::Ref<OvyraEngine::AudioClip>)> done)>
      loadClip;
  std::function<void(const std::string& path)> releaseClip;
  // Runs the update now, whatever the 0.1 s step (tests).
  void UpdateNow();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void DropReferences() override;

 private:
  AudioAsset& GetAudioAsset(SoundType type, const std::string& name);
  bool processAudioClip(SoundType type, const std::string& name, OvyraEngine::Ref<OvyraEngine::AudioClip> clip);
  void GetSoundObject(AudioSession& session);
  void StartPlaying(AudioSession& s, OvyraEngine::AudioClip* clip);
  void RemoveSession(AudioSession& s);
  void ApplyTo(bool music);

  OvyraEngine::Ref<OvyraEngine::GameObject> root, cacheRoot, playingRoot;
  OvyraEngine::Vector3 lastEulerAngles;
  bool effectMute = false, musicMute = false;
  float effectVolume = 1, musicVolume = 1;
  OvyraEngine::Ref<OvyraEngine::GameObject> sound2D_, sound3D_;
  OvyraEngine::Ref<ResHelper> resHelper;
  std::vector<OvyraEngine::Ref<OvyraEngine::GameObject>> pool2d, pool3d;
  Game::ObjectPool::TUSObjectPool<AudioSession> poolSession{true};
  std::map<int32_t, OvyraEngine::Ref<AudioSession>> sessions;
  OvyraEngine::Ref<AudioSession> bgmSession;
  int32_t sessionId = 0;
  int maxPlayCount = 5;
  std::map<uint32_t, std::map<uint32_t, OvyraEngine::Ref<OvyraEngine::AudioSource>>> extSources;
  uint32_t sourceKey = 0;
  std::map<uint32_t, std::map<std::string, AudioAsset>> audioAssets;
  int nPlayHurtCount = 0;
  float nLastPlayHurtTime = 0;
  int maxHurtCount_ = 0;
  float hurtTimeTick_ = 0;
  std::vector<AudioSession*> removeSession;
  std::vector<const std::string*> removeAssets;
  float nextUpdateTime = 0;
  OvyraEngine::Ref<OvyraEngine::Camera> mainCamera_;
  // The camera rotation lastEulerAngles was taken from: the angles are only worked out
  // again when it turns.
  OvyraEngine::Quaternion lastCameraRotation_;
  bool cameraRotationSeen_ = false;
};

}  // namespace OvyraExtend
